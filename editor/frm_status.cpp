// SPDX-License-Identifier: MIT
#include "editor/frm_status.h"
#include "editor/screen_ratio.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <cmath>

#include "editor/fonts.h"

namespace {

// Shows the progress of a command while limiting how often the label repaints. SetStatus either
// paints at once or holds the text back and starts nextFrame_, whose timeout makes PaintLabelNow
// catch up. Both restart sinceFrame_, so frames stay at least this many milliseconds apart.
constexpr int kFrameMs = 16;

}  // namespace

frmStatus::frmStatus(float horizontalScreenRatio, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const float ratio = horizontalScreenRatio;
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(QStringLiteral("VELMORPE Programmer"));
    setModal(false);
    setFont(WindowFont());
    setFixedSize(TwipsToPixels(3120, ratio), TwipsToPixels(630, ratio));

    lblStatus_ = new QLabel(QStringLiteral("Initializing..."), this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setGeometry(TwipsToPixels(120, ratio), TwipsToPixels(120, ratio),
                            TwipsToPixels(2895, ratio), TwipsToPixels(495, ratio));
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    nextFrame_.setSingleShot(true);
    connect(&nextFrame_, &QTimer::timeout, this, &frmStatus::PaintLabelNow);
}

void frmStatus::SetStatus(const QString& Text)
{
    const bool frameDue = !sinceFrame_.isValid() || sinceFrame_.elapsed() >= kFrameMs;
    // With updates off, setText stores the new text without painting it.
    lblStatus_->setUpdatesEnabled(frameDue);
    lblStatus_->setText(Text);
    if (frameDue) {
        sinceFrame_.start();
        nextFrame_.stop();
    } else if (!nextFrame_.isActive()) {
        // One pending timer is enough, since it paints whatever text is latest. A text set 5 ms
        // after a frame waits 11 ms.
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

// Ignoring the event keeps the window open when the system asks it to close; hide() still works.
void frmStatus::closeEvent(QCloseEvent* event) { event->ignore(); }
