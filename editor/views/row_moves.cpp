// SPDX-License-Identifier: MIT
#include "editor/views/row_moves.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "editor/views/grid_view.h"
#include "editor/widgets/key_button.h"

namespace vpe::editor {

// Moves the keyboard focus between grid rows while staying in the same column. RowNavigation
// filters the key presses of the grid's controls, RowMoveFor turns a key into a move, and RowAfter
// works out the row it reaches. Those two functions hold no state and touch no widgets.
std::optional<RowMove> RowMoveFor(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's keys move as well, its Num Lock off.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Up:
        return RowMove::Up;
    case Qt::Key_Down:
        return RowMove::Down;
    case Qt::Key_PageUp:
        return RowMove::PageUp;
    case Qt::Key_PageDown:
        return RowMove::PageDown;
    case Qt::Key_Home:
        return RowMove::First;
    case Qt::Key_End:
        return RowMove::Last;
    default:
        return std::nullopt;
    }
}

int RowAfter(int row, RowMove move, int rowCount, int pageRows)
{
    // A page of zero or fewer rows still moves by one.
    const int page = std::max(pageRows, 1);
    int to = row;
    switch (move) {
    case RowMove::Up:
        to = row - 1;
        break;
    case RowMove::Down:
        to = row + 1;
        break;
    case RowMove::PageUp:
        to = row - page;
        break;
    case RowMove::PageDown:
        to = row + page;
        break;
    case RowMove::First:
        to = 0;
        break;
    case RowMove::Last:
        to = rowCount - 1;
        break;
    }
    // With 20 rows and a page of 10, Page Down from row 14 gives 24, cut to 19. The inner max
    // keeps the upper bound at 0 for an empty grid, as clamp needs bounds in order.
    return std::clamp(to, 0, std::max(rowCount - 1, 0));
}

RowNavigation::RowNavigation(const GridView& grid, std::function<int()> pageRows, QObject* parent)
    : QObject(parent), grid_(grid), pageRows_(std::move(pageRows))
{
    // Only controls that exist now are watched; the grid must outlive this object.
    for (int row = 0; row < grid_.RowCount(); ++row)
        for (QWidget* control : grid_.Row(row).Widgets())
            control->installEventFilter(this);
}

bool RowNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<RowMove> move = RowMoveFor(key->key(), key->modifiers());
    const std::optional<int> entry = grid_.EntryOf(static_cast<QWidget*>(watched));
    if (!move || !entry)
        return QObject::eventFilter(watched, event);
    // Entry numbers need not start at 0 in a grid: if its first row is entry 32, entry 35 is row
    // 3.
    const int row = *entry - grid_.EntryOf(grid_.Row(0).key).value_or(0);
    const auto controls = grid_.Row(row).Widgets();
    const auto column = std::find(controls.begin(), controls.end(), watched) - controls.begin();
    const int to = RowAfter(row, *move, grid_.RowCount(), pageRows_());
    // Relies on each row listing its controls in the same order.
    QWidget* target = grid_.Row(to).Widgets().at(static_cast<std::size_t>(column));
    if (target->isEnabled() && target->isVisible() && target->focusPolicy() != Qt::NoFocus)
        target->setFocus(Qt::OtherFocusReason);
    // The key is consumed even when the focus stays put, so the control's own handling does not
    // act on it.
    return true;
}

}  // namespace vpe::editor
