// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "editor/document/row_flags.h"

class QCheckBox;
class QWidget;

namespace vpe::editor {

class DrawingPanel;
class KeyButton;
class RowLabel;

// The controls of one grid row, left to right: Repeat, Control, Alt, Shift, label, key.
class GridRow final {
public:
    // Creates the row's controls on `parent`, named for input row or AUX row `index`.
    static GridRow Create(QWidget* parent, int index, bool aux);

    // Key button, label and the four boxes: what the AUX rows show and hide together.
    std::array<QWidget*, 6> Widgets() const;
    std::array<QCheckBox*, 4> Boxes() const;

    // Places the row as row `index` of `panel` and draws its lines there.
    void Place(int index, int labelColumnWidth, DrawingPanel* panel) const;
    // Where the row's key button ends, its right border included, with this label column.
    int Width(int labelColumnWidth) const;
    // Shows `flags` in the boxes without running their reactions.
    void ShowFlags(const RowFlags& flags) const;
    // Puts the input's label (empty: none) into each control's description, so that a screen
    // reader tabbing along the row hears what the input is wired to; the key button and the
    // row label also say how to name it.
    void DescribeLabel(const QString& userLabel) const;
    // Marks the row's label, as the input tester does for the rows a press matches.
    void SetHighlighted(bool on) const;
    bool Highlighted() const;

    QCheckBox* repeat = nullptr;
    QCheckBox* ctrl = nullptr;
    QCheckBox* alt = nullptr;
    QCheckBox* shift = nullptr;
    RowLabel* label = nullptr;
    KeyButton* key = nullptr;
};

}  // namespace vpe::editor
