// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>

namespace vpe {

// Swallows the rest of a mouse gesture that closed a window: a double-click whose first click
// picked a key must not press what lies underneath once the window is gone. A press (or
// double-click) within the double-click time and distance of `closedAt`, and the release after
// it, never reach any widget. Deletes itself once the gesture is over or the time has passed.
class ClickThroughGuard final : public QObject {
    Q_OBJECT
public:
    // Parented to the application; the guard outlives the closed window.
    static void Start(const QPointF& closedAt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickThroughGuard(const QPointF& closedAt);
    bool SameGesture(const QPointF& globalPos) const;
    void Finish();
    void TimeUp();

    enum class State { Waiting, Swallowing, Done };
    QPointF closedAt_;
    QElapsedTimer sinceClose_;
    QTimer timeUp_;
    State state_ = State::Waiting;
};

}  // namespace vpe
