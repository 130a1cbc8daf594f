// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "editor/views/grid_row.h"
#include "editor/views/layout_rules.h"

class QString;
class QWidget;

namespace vpe::editor {

class Document;
class DrawingPanel;
class KeyButton;
class LabelEditing;

// Width in pixels of a label text as the grids measure it.
using LabelMeasure = std::function<int(const QString& text)>;

// Consecutive entries of the configuration, as one grid shows them.
struct EntryRange {
    int first = 0;
    int count = 0;
    bool Holds(int entry) const { return entry >= first && entry < first + count; }
};

// The rows of a range of entries on a panel that draws the grid lines: Repeat, Control, Alt,
// Shift, the entry's label and its key. The boxes hand the user's edits to the document, a
// key button asks for a key, and every row shows what the document holds, following its
// signals. A rotary entry has no repeat: its Repeat box stays disabled.
class GridView final : public QObject {
    Q_OBJECT
public:
    // The rows' panel is made on `parent`; labels are measured with `measure`, and the rows are
    // placed at once with a label column as wide as the entry names.
    GridView(QWidget* parent, Document& document, EntryRange entries, const LabelMeasure& measure);

    DrawingPanel* RowsPanel() const { return rowsPanel_; }
    const GridRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    KeyButton* KeyButtonOf(int entry) const { return Row(entry - entries_.first).key; }

    // Width of the grid: its boxes, the label column and the room of the key button.
    double RowWidth() const;
    // Width of a row's four boxes.
    double BoxesWidth() const;
    // The room the label column needs for the entry names, and wants for them with their labels.
    layout::LabelColumn LabelRoom() const { return labelRoom_; }
    // Places the rows again with a label column `width` pixels wide.
    void SetLabelColumnWidth(int width);

    // Highlights the rows of `entries` in this grid and clears the others. Returns the first
    // highlighted row, or -1.
    int Highlight(const std::vector<int>& entries);

    // Shows or hides every control of every row.
    void SetRowsVisible(bool visible);

    // Keeps the text of a label being edited, as Enter would.
    void KeepOpenLabelEdits();
    // Opens the label editor of the row that holds `focused`; false when no row of this grid does.
    bool EditLabelOf(const QWidget* focused);
    // A label editor of this grid is open.
    bool EditingLabel() const;
    // While a transfer runs the rows take no edits and show it greyed.
    void SetReadOnly(bool readOnly);

signals:
    // The key button of `entry` was pressed.
    void keyChoiceRequested(int entry);
    // A label changed the room the label column wants.
    void labelRoomChanged();

private:
    void MeasureNames();
    // A labelled row's text measured anew, every row's on a whole replacement.
    void MeasureLabel(int row);
    void MeasureLabels();
    // The room wanted follows the widest labelled row; the window hears when it changes.
    void FollowLabelRoom();
    void PlaceRows();
    void RefreshEntry(int entry);
    void RefreshAll();

    Document& document_;
    EntryRange entries_;
    DrawingPanel* rowsPanel_ = nullptr;
    std::vector<GridRow> rows_;
    std::vector<LabelEditing*> labelEditing_;
    LabelMeasure measure_;
    std::vector<int> labelWidths_;  // per row: its name with its label, 0 when it has none
    layout::LabelColumn labelRoom_;
    int labelColumnWidth_ = 0;
};

}  // namespace vpe::editor
