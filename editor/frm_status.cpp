// SPDX-License-Identifier: MIT
#include "editor/frm_status.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <cmath>

#include "editor/fonts.h"

namespace {

constexpr int kFrameMs = 16;

int Pixels(double twips, float ratio) { return static_cast<int>(std::lround(twips / ratio)); }

}  // namespace

frmStatus::frmStatus(float horizontalScreenRatio, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const float ratio = horizontalScreenRatio > 0.0F ? horizontalScreenRatio : 15.0F;
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(QStringLiteral("VELMORPE Programmer"));
    setModal(false);
    setFont(WindowFont());
    setFixedSize(Pixels(3120, ratio), Pixels(630, ratio));

    lblStatus_ = new QLabel(QStringLiteral("Initializing..."), this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setGeometry(Pixels(120, ratio), Pixels(120, ratio), Pixels(2895, ratio), Pixels(495, ratio));
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    nextFrame_.setSingleShot(true);
    connect(&nextFrame_, &QTimer::timeout, this, &frmStatus::PaintLabelNow);
}

void frmStatus::SetStatus(const QString& Text)
{
    const bool frameDue = !sinceFrame_.isValid() || sinceFrame_.elapsed() >= kFrameMs;
    lblStatus_->setUpdatesEnabled(frameDue);
    lblStatus_->setText(Text);
    if (frameDue) {
        sinceFrame_.start();
        nextFrame_.stop();
    } else if (!nextFrame_.isActive()) {
        nextFrame_.start(kFrameMs - static_cast<int>(sinceFrame_.elapsed()));
    }
    emit statusSet(Text);
    QCoreApplication::processEvents();
}

void frmStatus::PaintLabelNow()
{
    lblStatus_->setUpdatesEnabled(true);  // repaints the label with its latest text
    sinceFrame_.start();
}

void frmStatus::ShowModeless()
{
    if (const QWidget* owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    QCoreApplication::processEvents();
}

void frmStatus::closeEvent(QCloseEvent* event) { event->ignore(); }
