// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <array>
#include <string>

#include "core/config_image.h"
#include "editor/views/grid_row.h"
#include "editor/views/layout_rules.h"
#include "editor/widgets/banner.h"
#include "editor/widgets/border_panel.h"
#include "editor/widgets/client_area.h"
#include "editor/widgets/drawing_panel.h"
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

// The main window's areas and option boxes, found by their object names.
struct WindowParts {
    explicit WindowParts(const QWidget& window)
        : client(Control<ClientArea>(window, names::kClient)),
          inputPanel(Control<BorderPanel>(window, names::kInputPanel)),
          inputRows(Control<DrawingPanel>(window, names::kInputRowsPanel)),
          inputScroll(Control<QScrollBar>(window, names::kInputScrollBar)),
          rightScroll(Control<QScrollBar>(window, names::kRightScrollBar)),
          labelMeasure(Control<QLabel>(window, names::kLabelMeasure)), banner(Control<Banner>(window, names::kBanner)),
          optionsFrame(Control<QGroupBox>(window, names::kOptionsFrame)),
          auxFrame(Control<QGroupBox>(window, names::kAuxFrame)),
          auxPanel(Control<BorderPanel>(window, names::kAuxPanel)),
          auxRows(Control<DrawingPanel>(window, names::kAuxRowsPanel)),
          reverseX(Control<QCheckBox>(window, names::kReverseX)),
          reverseY(Control<QCheckBox>(window, names::kReverseY)),
          activeHigh(Control<QCheckBox>(window, names::kActiveHigh)),
          rotary5OnAux(Control<QCheckBox>(window, names::kRotary5OnAux)),
          relay8OnAux(Control<QCheckBox>(window, names::kRelay8OnAux))
    {
    }

    ClientArea* client;
    BorderPanel* inputPanel;
    DrawingPanel* inputRows;
    QScrollBar* inputScroll;
    QScrollBar* rightScroll;
    QLabel* labelMeasure;
    Banner* banner;
    QGroupBox* optionsFrame;
    QGroupBox* auxFrame;
    BorderPanel* auxPanel;
    DrawingPanel* auxRows;
    QCheckBox* reverseX;
    QCheckBox* reverseY;
    QCheckBox* activeHigh;
    QCheckBox* rotary5OnAux;
    QCheckBox* relay8OnAux;
};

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
    const WindowParts parts(window);
    return {parts.reverseX, parts.reverseY, parts.activeHigh, parts.rotary5OnAux, parts.relay8OnAux};
}

}  // namespace vpe::editor
