// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QScrollBar;
class QWidget;

namespace vpe::editor {

class BorderPanel;
class GridView;

// Scrolls a grid inside a bordered panel by whole rows: a scroll bar at the panel's right
// edge, sized to the rows that fit, and the wheel anywhere over the rows turning it.
class RowScroller final : public QObject {
    Q_OBJECT
public:
    // The grid's rows panel lies inside `panel`; the scroll bar goes over it, at the right.
    RowScroller(BorderPanel& panel, const GridView& grid);

    QScrollBar* ScrollBar() const { return scrollBar_; }

    // Scrolls the least that brings row `row` into view; nothing for -1.
    void ScrollIntoView(int row);
    // Brings the row of `focused` into view when it is a control of the grid.
    void FollowFocus(const QWidget* focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitScrollBar();
    void Scroll(int value);

    BorderPanel& panel_;
    QWidget* rows_;
    QScrollBar* scrollBar_;
};

}  // namespace vpe::editor
