// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include "ui/twips.h"

class QLabel;

namespace vpe::editor {

// The progress window of a device command: shown modeless over the main window for the
// length of one command; the user cannot close it.
class TransferStatusWindow final : public QDialog {
    Q_OBJECT
public:
    TransferStatusWindow(TwipsPerPixel ratio, QWidget* owner);

    QLabel* StatusLabel() const { return statusLabel_; }

    // A transfer's progress text; the label repaints at most once a frame.
    void SetStatus(const QString& text);

    // Shows the window centred over its owner.
    void ShowModeless();

signals:
    // After the label holds `text`.
    void statusSet(const QString& text);

public slots:
    // Escape would close a dialog: the command closes this window, never the user.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PaintLabelNow();

    QLabel* statusLabel_ = nullptr;
    // A board takes about a millisecond a register, far faster than a screen shows frames:
    // the label repaints at most once a frame, and a held-back text follows at the next one.
    QElapsedTimer sinceFrame_;
    QTimer nextFrame_;
};

}  // namespace vpe::editor
