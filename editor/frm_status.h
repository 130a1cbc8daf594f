// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class QLabel;

// The progress window of a device command: shown modeless over the main window for the
// length of one command; the user cannot close it.
class frmStatus final : public QDialog {
    Q_OBJECT
public:
    // `horizontalScreenRatio`: twips per pixel, as Module1 holds it.
    frmStatus(float horizontalScreenRatio, QWidget* owner);

    QLabel* lblStatus() const { return lblStatus_; }

    // The progress sink of the transfers: shows `Text`, then lets pending events run.
    void SetStatus(const QString& Text);

    // Shows the window centred over its owner and lets it paint.
    void ShowModeless();

signals:
    // After the label shows `text` and before the pending events run.
    void statusSet(const QString& text);

public slots:
    // Escape would close a dialog: the command closes this window, never the user.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void PaintLabelNow();

    QLabel* lblStatus_ = nullptr;
    // A board takes about a millisecond a register, far faster than a screen shows frames:
    // the label repaints at most once a frame, and a held-back text follows at the next one.
    QElapsedTimer sinceFrame_;
    QTimer nextFrame_;
};
