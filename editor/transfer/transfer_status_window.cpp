// SPDX-License-Identifier: MIT
#include "editor/transfer/transfer_status_window.h"
#include "ui/screen_ratio.h"

#include <QCloseEvent>
#include <QLabel>
#include <cmath>

#include "ui/control_names.h"
#include "ui/fonts.h"

namespace vpe::editor {

namespace {

constexpr int kFrameMs = 16;

}  // namespace

TransferStatusWindow::TransferStatusWindow(TwipsPerPixel ratio, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::fromLatin1(names::kStatusWindow));
    setWindowTitle(QStringLiteral("VELMORPE Programmer"));
    setModal(false);
    setFont(WindowFont());
    setFixedSize(TwipsToPixels(3120, ratio), TwipsToPixels(630, ratio));

    statusLabel_ = new QLabel(QStringLiteral("Initializing..."), this);
    statusLabel_->setObjectName(QString::fromLatin1(names::kStatusLabel));
    statusLabel_->setGeometry(TwipsToPixels(120, ratio), TwipsToPixels(120, ratio),
                            TwipsToPixels(2895, ratio), TwipsToPixels(495, ratio));
    statusLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    nextFrame_.setSingleShot(true);
    connect(&nextFrame_, &QTimer::timeout, this, &TransferStatusWindow::PaintLabelNow);
}

void TransferStatusWindow::SetStatus(const QString& text)
{
    const bool frameDue = !sinceFrame_.isValid() || sinceFrame_.elapsed() >= kFrameMs;
    statusLabel_->setUpdatesEnabled(frameDue);
    statusLabel_->setText(text);
    if (frameDue) {
        sinceFrame_.start();
        nextFrame_.stop();
    } else if (!nextFrame_.isActive()) {
        nextFrame_.start(kFrameMs - static_cast<int>(sinceFrame_.elapsed()));
    }
    emit statusSet(text);
}

void TransferStatusWindow::PaintLabelNow()
{
    statusLabel_->setUpdatesEnabled(true);  // repaints the label with its latest text
    sinceFrame_.start();
}

void TransferStatusWindow::ShowModeless()
{
    if (const QWidget* owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

void TransferStatusWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace vpe::editor
