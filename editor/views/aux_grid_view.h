// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QRect>
#include <array>
#include <vector>

#include "core/config_image.h"
#include "editor/views/grid_row.h"
#include "editor/views/input_grid_view.h"

class QGroupBox;

namespace vpe::editor {

// The ten rotary rows below the options, in a frame of their own, shown while Rotary-5 is on the AUX port.
// Their Repeat boxes stay disabled, and their modifiers are not exclusive.
class AuxGridView final : public QObject {
    Q_OBJECT
public:
    AuxGridView(QWidget* client, Document& document, EditorContext& context, const KeyChoice& chooseKey);

    const GridRow& Row(int k) const { return rows_.at(static_cast<std::size_t>(k)); }
    QGroupBox* Frame() const { return frame_; }
    BorderPanel* Panel() const { return panel_; }
    DrawingPanel* RowsPanel() const { return rowsPanel_; }

    // Labels, the label column's width, sizes, places and grid lines below the options frame
    // at `optionsFrame` (client coordinates).
    void LayoutRows(const QRect& optionsFrame, const LabelMeasure& measure);
    double RowWidth() const;
    // Labels and the label column's width, which RowWidth() needs before the rows are placed.
    void MeasureLabels(const LabelMeasure& measure);

    // Shows or hides the frame, the panels and every row; hidden rows lose their highlight.
    void SetVisible(bool visible);

    // Highlights the rows of `entries` that are AUX rows and no others, while the rows are shown.
    void Highlight(const std::vector<int>& entries);

signals:
    // The area was switched on and wants laying out.
    void shown();

private:
    void RefreshEntry(int entry);
    void RefreshAll();
    void RefreshVisibility();

    Document& document_;
    EditorContext& context_;
    QGroupBox* frame_ = nullptr;
    BorderPanel* panel_ = nullptr;
    DrawingPanel* rowsPanel_ = nullptr;
    std::array<GridRow, kAuxCount> rows_{};
    bool visible_ = false;
    // This grid's own label column: the input grid measures its labels apart.
    float labelColumnWidth_ = 0.0F;
};

}  // namespace vpe::editor
