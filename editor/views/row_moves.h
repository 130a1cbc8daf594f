// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <Qt>
#include <functional>
#include <optional>

namespace vpe::editor {

class GridView;

// Moves of the keyboard focus between a grid's rows, keeping to the same control.
enum class RowMove { Up, Down, PageUp, PageDown, First, Last };

// Up, Down, Page Up, Page Down, Home and End without modifiers; nothing for any other key.
std::optional<RowMove> RowMoveFor(int key, Qt::KeyboardModifiers modifiers);

// The row `move` reaches from `row` in a grid of `rowCount` rows that shows `pageRows` at once;
// never past the first or the last.
int RowAfter(int row, RowMove move, int rowCount, int pageRows);

// Gives the rows of `grid` those moves: the same control one row up or down, a screen of rows
// up or down, or on the first or the last row. `pageRows` says how many rows the grid shows.
class RowNavigation final : public QObject {
    Q_OBJECT
public:
    RowNavigation(const GridView& grid, std::function<int()> pageRows, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const GridView& grid_;
    std::function<int()> pageRows_;
};

}  // namespace vpe::editor
