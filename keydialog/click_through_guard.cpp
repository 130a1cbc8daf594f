// SPDX-License-Identifier: MIT
#include "keydialog/click_through_guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

namespace vpe {

void ClickThroughGuard::Start(const QPointF& closedAt)
{
    auto* guard = new ClickThroughGuard(closedAt);
    QCoreApplication::instance()->installEventFilter(guard);
}

ClickThroughGuard::ClickThroughGuard(const QPointF& closedAt)
    : QObject(QCoreApplication::instance()), closedAt_(closedAt)
{
    sinceClose_.start();
    // A press held down past the time is a new gesture; only a swallowed press keeps the guard.
    timeUp_.setSingleShot(true);
    connect(&timeUp_, &QTimer::timeout, this, &ClickThroughGuard::TimeUp);
    timeUp_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
}

void ClickThroughGuard::TimeUp()
{
    if (state_ == State::Waiting)
        Finish();
}

bool ClickThroughGuard::SameGesture(const QPointF& globalPos) const
{
    const QPointF moved = globalPos - closedAt_;
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    return sinceClose_.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
           moved.manhattanLength() <= distance;
}

void ClickThroughGuard::Finish()
{
    state_ = State::Done;
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
}

bool ClickThroughGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A window opening starts something new: its clicks are not part of the old gesture.
    if (const auto* widget = qobject_cast<const QWidget*>(watched);
        type == QEvent::Show && state_ == State::Waiting && widget != nullptr && widget->isWindow()) {
        Finish();
        return false;
    }
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (state_ == State::Done || (!press && type != QEvent::MouseButtonRelease))
        return false;
    // A window gets each mouse event before its widgets do; the window's copy decides.
    if (!watched->isWindowType())
        return state_ == State::Swallowing;
    if (press) {
        if (state_ == State::Swallowing || SameGesture(static_cast<QMouseEvent*>(event)->globalPosition())) {
            state_ = State::Swallowing;
            return true;
        }
        Finish();
        return false;
    }
    if (state_ == State::Swallowing) {
        Finish();
        return true;
    }
    return false;
}

}  // namespace vpe
