// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <optional>

#include "ui/twips.h"

class QLabel;
class QProgressBar;

namespace vpe::editor {

// The share done that a progress text ends in ("Writing configuration - 45%"), or nothing.
std::optional<int> ProgressPercent(const QString& text);

// The progress window of a device command: shown modeless over the main window for the
// length of one command, its text over a progress bar. The user cannot close it: a transfer
// stopped halfway would leave a board half written, and the window says so when asked to close.
class TransferStatusWindow final : public QDialog {
    Q_OBJECT
public:
    TransferStatusWindow(TwipsPerPixel ratio, QWidget* owner);

    QLabel* StatusLabel() const { return statusLabel_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    // Why the window stays: shown once the user asks to close it.
    QLabel* CannotStopNote() const { return cannotStopNote_; }

    // A transfer's progress text; the label repaints at most once a frame.
    void SetStatus(const QString& text);

    // Shows the window centred over its owner.
    void ShowModeless();

signals:
    // After the label holds `text`.
    void statusSet(const QString& text);

public slots:
    // Escape would close a dialog: the command closes this window, never the user.
    void reject() override { ExplainWhyItStays(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetPainting(bool on);
    void PaintNow();
    void ExplainWhyItStays();

    QLabel* statusLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* cannotStopNote_ = nullptr;
    // A board takes about a millisecond a register, far faster than a screen shows frames:
    // the label repaints at most once a frame, and a held-back text follows at the next one.
    QElapsedTimer sinceFrame_;
    QTimer nextFrame_;
};

}  // namespace vpe::editor
