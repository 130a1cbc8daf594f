// SPDX-License-Identifier: MIT
#pragma once

#include "core/config_image.h"

// The main window's geometry as plain arithmetic, so it can be checked without widgets.
namespace vpe::editor::layout {

inline constexpr int kRowPitch = 25;
inline constexpr int kKeyWidth = 107;
inline constexpr int kRowCount = kInputCount;  // the input grid's

struct ScrollRange {
    int maximum;
    int largeStep;
    friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};

// The input grid's scroll range for its panel's outer and inner heights in pixels.
ScrollRange ScrollRangeFor(int outerHeight, int innerHeight);

// Height of a grid of `rows` rows: the rows and the line under the last.
constexpr int GridHeight(int rows) { return rows * kRowPitch + 1; }

// Top of the input rows' panel for scroll value v.
constexpr int InnerTopForValue(int value) { return -kRowPitch * value; }

// Width of a grid: its first row's four boxes, the label column and 132 pixels.
constexpr double RowWidth(double boxWidths, double labelColumnWidth) { return boxWidths + labelColumnWidth + 132.0; }

// A grid's label column: the room its entry names need, and the room they want with their labels.
struct LabelColumn {
    int names = 0;
    int wanted = 0;
};

// Widest a label column grows past its names, so that one long label leaves the grid a grid.
inline constexpr int kMaxLabelGrowth = 240;
// Room kept right of the right column, where its scroll bar comes in.
inline constexpr int kRightColumnRoom = 20;

struct LabelColumnWidths {
    int input = 0;
    int aux = 0;
    friend bool operator==(const LabelColumnWidths&, const LabelColumnWidths&) = default;
};

// How wide the two grids' label columns are in a client `clientWidth` pixels wide: as wide as
// their labels want, up to kMaxLabelGrowth past the names, as far as the client has room beside
// the right column (the options frame, and the AUX frame while shown), each grid having at least
// half of that room when both want more. Never narrower than the names, and the AUX column stays
// so while hidden.
LabelColumnWidths FitLabelColumns(double clientWidth, double inputBoxes, LabelColumn input, double auxBoxes,
                                  LabelColumn aux, double optionsWidth, bool auxShown);

// Narrowest the client area becomes: where FitLabelColumns gives both grids the room their labels
// want (up to kMaxLabelGrowth), so that a small screen or a large scale factor scrolls the window's
// contents rather than cut a name or a label.
int MinimumClientWidth(double inputBoxes, LabelColumn input, double auxBoxes, LabelColumn aux, double optionsWidth,
                       bool auxShown);

// Top of a control of height h centred on row `row`'s middle line.
constexpr double CenteredTop(int row, double height) { return 12.5 - height / 2.0 + kRowPitch * row; }

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    constexpr double right() const { return left + width; }
    constexpr double bottom() const { return top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The options frame, in twips: a box every 480 down from 360, each 495 high, and 120 under the last.
constexpr double OptionBoxTop(int place) { return 360.0 + 480.0 * place; }
inline constexpr double kOptionBoxHeight = 495;
constexpr double OptionsFrameHeight(int boxes) { return OptionBoxTop(boxes - 1) + kOptionBoxHeight + 120; }

// Left of the input grid's panel; between it and the options and AUX frames; how much wider the
// AUX frame is than its rows.
inline constexpr double kInputPanelLeft = 5;
inline constexpr double kRightColumnGap = 20;
inline constexpr double kAuxFrameExtraWidth = 15;

// The banner never shrinks below this for the AUX area's sake: below it the right column scrolls.
inline constexpr double kMinBannerHeight = 57;
// Room kept under the AUX frame at the client area's bottom edge.
inline constexpr double kRightColumnMargin = 4;

struct MainLayout {
    Rect inputPanel;
    Rect banner;
    Rect optionsFrame;  // its size is the design size handed in
    Rect auxPanel;
    Rect auxFrame;
    double rightColumnBottom = 0;  // what the right column needs; beyond the client it scrolls
};

// Placement of the four regions in a client area of w x h pixels. The banner keeps its
// 454:141 height unless that would push the AUX area out of a client tall enough to hold it.
MainLayout ComputeMainLayout(double clientWidth, double clientHeight, double inputRowWidth, double auxRowWidth,
                             double optionsWidth, double optionsHeight);

// Where the AUX rows' panel goes, in client coordinates, for the options frame's rectangle.
constexpr Rect AuxRowsOrigin(const Rect& optionsFrame)
{
    return {optionsFrame.left + 10, optionsFrame.bottom() + 29, 0, 0};
}

// Shortest the input tester's frame becomes to keep clear of the AUX rows.
inline constexpr double kTesterMinHeight = 300;
// Narrowest it becomes to keep clear of the input grid; its texts wrap.
inline constexpr double kTesterMinWidth = 200;

// Where the input tester's frame of `width` x `height` goes, in screen coordinates, so that it
// covers none of the rows it highlights: right of the whole main window `window` when the
// screen's `available` area has room there, else right of the input grid's `gridPanel`, else
// left of it, made narrower down to kTesterMinWidth to fit there; with no such room, over the
// rows' boxes left of `gridLabels` (where the grid's label column begins), its names and keys
// in sight. Always pulled inside `available` (never taller than it), top level with the panel
// where it can be.
// Where it would cover the AUX rows' `auxPanel` (empty while hidden) it stands above them,
// or else below, made shorter down to kTesterMinHeight; with no such room it covers them.
Rect TesterPlacement(const Rect& window, const Rect& gridPanel, double gridLabels, const Rect& auxPanel, double width,
                     double height, const Rect& available);

}  // namespace vpe::editor::layout
