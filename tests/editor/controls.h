// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QString>
#include <QWidget>
#include <array>
#include <string>

#include "core/config_image.h"
#include "editor/views/grid_row.h"
#include "editor/views/layout_rules.h"
#include "editor/widgets/key_button.h"
#include "editor/widgets/row_label.h"
#include "ui/control_names.h"

namespace vpe::editor {

// A control of the main window found by its object name, as scripts find it; null when none.
template <class T = QWidget>
T* Control(const QWidget& window, const QString& name)
{
    return window.findChild<T*>(name);
}

template <class T = QWidget>
T* Control(const QWidget& window, const char* name)
{
    return Control<T>(window, QString::fromLatin1(name));
}

// The controls of `entry`'s grid row: "ChkRepeat(3)" and the like for input 4, "RChkRepeat(0)"
// and "Rkey(0)" for Rotary 1A.
inline GridRow RowOf(const QWidget& window, int entry)
{
    const bool rotary = entry >= vpe::kInputCount;
    const int index = rotary ? entry - vpe::kInputCount : entry;
    const std::string prefix = rotary ? names::kAuxPrefix : "";
    const auto name = [&](const char* base) { return QString::fromStdString(prefix + names::Indexed(base, index)); };
    GridRow row;
    row.repeat = Control<QCheckBox>(window, name(names::kRepeat));
    row.ctrl = Control<QCheckBox>(window, name(names::kCtrl));
    row.alt = Control<QCheckBox>(window, name(names::kAlt));
    row.shift = Control<QCheckBox>(window, name(names::kShift));
    row.label = Control<RowLabel>(window, name(names::kLabel));
    row.key = Control<KeyButton>(
        window, QString::fromStdString(names::Indexed(rotary ? names::kAuxKey : names::kInputKey, index)));
    return row;
}

// Width of the grid that holds `entry`'s row, as the layout rules take it: the row's boxes,
// its label column and the room of the key button.
inline double GridWidth(const QWidget& window, int entry)
{
    const GridRow row = RowOf(window, entry);
    int boxes = 0;
    for (const QCheckBox* box : row.Boxes())
        boxes += box->width();
    return layout::RowWidth(boxes, row.label->width());
}

// The five option boxes: reverse X, reverse Y, active high, Rotary-5 on AUX, Relay-8 on AUX.
inline std::array<QCheckBox*, 5> OptionBoxes(const QWidget& window)
{
    return {Control<QCheckBox>(window, names::kReverseX), Control<QCheckBox>(window, names::kReverseY),
            Control<QCheckBox>(window, names::kActiveHigh), Control<QCheckBox>(window, names::kRotary5OnAux),
            Control<QCheckBox>(window, names::kRelay8OnAux)};
}

}  // namespace vpe::editor
