// SPDX-License-Identifier: MIT
#include "editor/transfer/transfer_status_window.h"
#include "ui/screen_ratio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "data/artwork.h"
#include "ui/control_names.h"
#include "ui/fonts.h"

namespace vpe::editor {

namespace {

constexpr int kFrameMs = 16;
constexpr int kMarginTwips = 120;
constexpr int kBarTwips = 270;

QString CannotStopText()
{
    return QStringLiteral("A transfer cannot be stopped: a write stopped halfway would leave the board with part of "
                          "the old configuration and part of the new. It ends by itself in a few seconds.");
}

// Wide enough that the window manager shows the whole title beside its buttons. Measured once
// per application font: every device command makes the window anew.
int TitleRoom(const QString& title)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    static QFont measuredFont;
    static QString measuredTitle;
    static int room = 0;
    if (room == 0 || titleFont != measuredFont || title != measuredTitle) {
        room = QFontMetrics(titleFont).horizontalAdvance(title) * 5 / 4 + 4 * 24;
        measuredFont = titleFont;
        measuredTitle = title;
    }
    return room;
}

}  // namespace

std::optional<int> ProgressPercent(const QString& text)
{
    static const QRegularExpression share(QStringLiteral("(\\d{1,3})%$"));
    const QRegularExpressionMatch match = share.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return std::min(100, match.captured(1).toInt());
}

TransferStatusWindow::TransferStatusWindow(TwipsPerPixel ratio, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::fromLatin1(names::kStatusWindow));
    setWindowTitle(QStringLiteral("VELMORPE Programmer"));
    setWindowIcon(DialogIcon());  // made anew for every command
    setModal(false);
    setFont(WindowFont());
    const int width = std::max(TwipsToPixels(3120, ratio), TitleRoom(windowTitle()));
    const int margin = TwipsToPixels(kMarginTwips, ratio);

    statusLabel_ = new QLabel(QStringLiteral("Initializing..."), this);
    statusLabel_->setObjectName(QString::fromLatin1(names::kStatusLabel));
    statusLabel_->setGeometry(margin, margin, width - margin - TwipsToPixels(105, ratio), TwipsToPixels(495, ratio));
    statusLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QString::fromLatin1(names::kStatusProgress));
    progressBar_->setAccessibleName(QStringLiteral("Transfer progress"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setGeometry(margin, statusLabel_->geometry().bottom() + 1, width - 2 * margin,
                              TwipsToPixels(kBarTwips, ratio));

    cannotStopNote_ = new QLabel(CannotStopText(), this);
    cannotStopNote_->setObjectName(QString::fromLatin1(names::kStatusCannotStop));
    cannotStopNote_->setWordWrap(true);
    cannotStopNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cannotStopNote_->hide();  // laid out when first shown: its wrapping is measured only then

    setFixedSize(width, progressBar_->geometry().bottom() + 1 + margin);

    nextFrame_.setSingleShot(true);
    connect(&nextFrame_, &QTimer::timeout, this, &TransferStatusWindow::PaintNow);
}

void TransferStatusWindow::SetStatus(const QString& text)
{
    const bool frameDue = !sinceFrame_.isValid() || sinceFrame_.elapsed() >= kFrameMs;
    // The bar, like the label, paints at most once a frame: QProgressBar repaints at once on a change.
    SetPainting(frameDue);
    statusLabel_->setText(text);
    if (const std::optional<int> percent = ProgressPercent(text))
        progressBar_->setValue(*percent);
    if (frameDue) {
        sinceFrame_.start();
        nextFrame_.stop();
    } else if (!nextFrame_.isActive()) {
        nextFrame_.start(kFrameMs - static_cast<int>(sinceFrame_.elapsed()));
    }
    emit statusSet(text);
}

void TransferStatusWindow::SetPainting(bool on)
{
    statusLabel_->setUpdatesEnabled(on);
    progressBar_->setUpdatesEnabled(on);
}

void TransferStatusWindow::PaintNow()
{
    SetPainting(true);  // repaints the label and the bar with their latest state
    sinceFrame_.start();
}

void TransferStatusWindow::ShowModeless()
{
    const QWidget* owner = parentWidget();
    if (owner != nullptr)
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    // Once shown its frame is known: centred by the frame, as the owner is measured.
    if (owner != nullptr)
        move(pos() + owner->frameGeometry().center() - frameGeometry().center());
}

void TransferStatusWindow::closeEvent(QCloseEvent* event)
{
    // The command ends the window by deleting it: a close comes from the user.
    event->ignore();
    ExplainWhyItStays();
}

void TransferStatusWindow::ExplainWhyItStays()
{
    if (cannotStopNote_->isVisible())
        return;
    const int margin = statusLabel_->x();
    const int noteWidth = width() - 2 * margin;
    cannotStopNote_->setGeometry(margin, progressBar_->geometry().bottom() + 1 + margin, noteWidth,
                                 cannotStopNote_->heightForWidth(noteWidth));
    cannotStopNote_->show();
    setFixedSize(width(), cannotStopNote_->geometry().bottom() + 1 + cannotStopNote_->x());
}

}  // namespace vpe::editor
