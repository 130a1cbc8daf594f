// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <vector>

#include "core/config_image.h"
#include "editor/views/grid_row.h"

class QScrollBar;

namespace vpe::editor {

class BorderPanel;
class Document;
class DrawingPanel;
class EditorContext;

// Asks for a key and hands it to the row's entry; shared by both grids.
using KeyChoice = std::function<void(int entry, QWidget* focusAfter)>;
// Width in pixels of a label text as the grids measure it.
using LabelMeasure = std::function<int(const QString& text)>;

// The 36 input rows in a scrolling, bordered panel. A Repeat box and the modifier
// boxes of the same row exclude each other; the document holds that rule.
class InputGridView final : public QObject {
    Q_OBJECT
public:
    InputGridView(QWidget* client, Document& document, EditorContext& context, const KeyChoice& chooseKey);

    // Labels, the label column's width, sizes, places and grid lines: once, at start-up.
    void Build(const LabelMeasure& measure);

    const GridRow& Row(int i) const { return rows_.at(static_cast<std::size_t>(i)); }
    BorderPanel* Panel() const { return panel_; }
    DrawingPanel* RowsPanel() const { return rowsPanel_; }
    QScrollBar* ScrollBar() const { return scrollBar_; }

    // Width of the grid with the label column as last measured.
    double RowWidth() const;

    // Highlights the rows of `entries` that are input rows and no others, and scrolls the
    // first of them into view.
    void Highlight(const std::vector<int>& entries);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFocusedRow(QWidget* focused);
    void RefreshEntry(int entry);
    void RefreshAll();
    void FitScrollBar();
    void Scroll(int value);

    Document& document_;
    EditorContext& context_;
    BorderPanel* panel_ = nullptr;
    DrawingPanel* rowsPanel_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    std::array<GridRow, kInputCount> rows_{};
    // This grid's own label column: the AUX grid measures its labels apart.
    float labelColumnWidth_ = 0.0F;
};

}  // namespace vpe::editor
