// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "editor/views/grid_row.h"

class QString;
class QWidget;

namespace vpe::editor {

class Document;
class DrawingPanel;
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
    // The rows' panel is made on `parent`; the label column is measured with `measure` and the
    // rows are placed at once.
    GridView(QWidget* parent, Document& document, EntryRange entries, const LabelMeasure& measure);

    DrawingPanel* RowsPanel() const { return rowsPanel_; }
    const GridRow& Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    int RowCount() const { return static_cast<int>(rows_.size()); }

    // Width of the grid: its boxes, the label column and the room of the key button.
    double RowWidth() const;

    // Highlights the rows of `entries` in this grid and clears the others. Returns the first
    // highlighted row, or -1.
    int Highlight(const std::vector<int>& entries);

    // Shows or hides every control of every row.
    void SetRowsVisible(bool visible);

    // Keeps the text of a label being edited, as Enter would.
    void KeepOpenLabelEdits();
    // While a transfer runs the rows take no edits and show it greyed.
    void SetReadOnly(bool readOnly);

signals:
    // The key button of `entry` was pressed.
    void keyChoiceRequested(int entry);

private:
    void MeasureLabels(const LabelMeasure& measure);
    void PlaceRows();
    void RefreshEntry(int entry);
    void RefreshAll();

    Document& document_;
    EntryRange entries_;
    DrawingPanel* rowsPanel_ = nullptr;
    std::vector<GridRow> rows_;
    std::vector<LabelEditing*> labelEditing_;
    int labelColumnWidth_ = 0;
};

}  // namespace vpe::editor
