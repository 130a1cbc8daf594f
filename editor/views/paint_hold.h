// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace vpe::editor {

// Holds back a widget's repaints for at most a frame, so that changes made and undone meanwhile
// cost one repaint instead of one each: the grids greyed for a transfer that ends at once, the
// window losing the focus to the status window and taking it back, the grids enabled again. Only
// the painting waits; what the widgets take and show once painted is as without the hold.
class PaintHold final : public QObject {
    Q_OBJECT
public:
    PaintHold(QWidget& held, int frameMs);

    // No repaints until `frameMs` from the first Hold have passed.
    void Hold();
    // Paints now when the window is active; otherwise holds until it is active again, a frame
    // after the first Hold at the latest.
    void HoldUntilActive();
    bool Holding() const { return frame_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintAgain();

    QWidget& held_;
    QTimer frame_;
    bool untilActive_ = false;
};

}  // namespace vpe::editor
