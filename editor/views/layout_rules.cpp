// SPDX-License-Identifier: MIT
#include "editor/views/layout_rules.h"

#include <algorithm>
#include <cmath>

namespace vpe::editor::layout {

// Works out the main window's scroll range, label columns, regions and tester position from the
// numbers passed in, without keeping state. FitLabelColumns comes before ComputeMainLayout in a
// layout pass, since the label widths decide the row widths that the latter takes. FitLabelColumns
// and MinimumClientWidth share NamesOnlyWidth and Growth, which keeps their results consistent.
// TesterPlacement stands apart and works in screen coordinates.
ScrollRange ScrollRangeFor(int outerHeight, int innerHeight)
{
    if (outerHeight > kRowCount * kRowPitch)  // every row fits
        return {0, 1};
    // An inner height of 260 shows 10 whole rows, so the maximum is kRowCount - 10 and the large
    // step 10. Below one row the step is still 1, so that paging moves.
    const int rows = innerHeight < kRowPitch ? 0 : innerHeight / kRowPitch;
    return {kRowCount - rows, rows == 0 ? 1 : rows};
}

MainLayout ComputeMainLayout(double clientWidth, double clientHeight, double inputRowWidth, double auxRowWidth,
                             double optionsWidth, double optionsHeight)
{
    MainLayout out;
    out.inputPanel = {kInputPanelLeft, 1, inputRowWidth, std::max(clientHeight, 1.0) - 1};

    const double edge = out.inputPanel.right();
    const double width = clientWidth - edge;
    // Options frame, AUX frame and the gaps around them, under the banner.
    const double below = 10 + optionsHeight + 10 + 285 + kRightColumnMargin;
    // With options 100 high, below is 409. A client 500 high leaves 90 for the banner, and the
    // column then ends exactly at 500; one 400 high would leave -10, so the banner stays at 57 and
    // the column ends at 467, which has to scroll.
    const double room = std::max(clientHeight - 1 - below, kMinBannerHeight);
    const double height = std::min(width * 141.0 / 454.0, room);
    // A client narrower than the input panel makes the width negative, hence the floor of 1.
    out.banner = {edge, 1, std::max(width, 1.0), std::max(height, 1.0)};

    out.optionsFrame = {edge + kRightColumnGap, out.banner.bottom() + 10, optionsWidth, optionsHeight};
    out.auxPanel = {out.optionsFrame.left + 5, out.optionsFrame.bottom() + 24, auxRowWidth + 5, 265};
    out.auxFrame = {out.optionsFrame.left, out.optionsFrame.bottom() + 10, auxRowWidth + kAuxFrameExtraWidth, 285};
    out.rightColumnBottom = out.auxFrame.bottom() + kRightColumnMargin;
    return out;
}

namespace {

// Names of 100 wanting 180 grow by 80; wanting 500 they stop at 240, and wanting less than the
// names gives 0.
int Growth(LabelColumn column) { return std::clamp(column.wanted - column.names, 0, kMaxLabelGrowth); }

// The client width that holds both grids with their names only, the right column and its room.
double NamesOnlyWidth(double inputBoxes, LabelColumn input, double auxBoxes, LabelColumn aux, double optionsWidth,
                      bool auxShown)
{
    const double rightColumn =
        std::max(optionsWidth, auxShown ? RowWidth(auxBoxes, aux.names) + kAuxFrameExtraWidth : 0.0);
    return kInputPanelLeft + RowWidth(inputBoxes, input.names) + kRightColumnGap + rightColumn + kRightColumnRoom;
}

}  // namespace

LabelColumnWidths FitLabelColumns(double clientWidth, double inputBoxes, LabelColumn input, double auxBoxes,
                                  LabelColumn aux, double optionsWidth, bool auxShown)
{
    const double needed = NamesOnlyWidth(inputBoxes, input, auxBoxes, aux, optionsWidth, auxShown);
    const int spare = static_cast<int>(std::max(std::floor(clientWidth - needed), 0.0));
    // Each grid may have half the room, and what the other leaves of its half.
    const int auxGrowth = auxShown ? Growth(aux) : 0;
    // With 100 spare and both wanting 80, each gets 50. If AUX wants only 30, the input grid may
    // take 70; if the input grid wants only 20, AUX may take 80.
    const int inputGrowth = std::min(Growth(input), std::max(spare - auxGrowth, spare / 2));
    return {input.names + inputGrowth, aux.names + std::min(auxGrowth, spare - inputGrowth)};
}

int MinimumClientWidth(double inputBoxes, LabelColumn input, double auxBoxes, LabelColumn aux, double optionsWidth,
                       bool auxShown)
{
    const double names = NamesOnlyWidth(inputBoxes, input, auxBoxes, aux, optionsWidth, auxShown);
    // Rounding up here matches the rounding down of the spare room in FitLabelColumns, so at this
    // width the spare covers both growths in full.
    return static_cast<int>(std::ceil(names)) + Growth(input) + (auxShown ? Growth(aux) : 0);
}

Rect TesterPlacement(const Rect& window, const Rect& gridPanel, double gridLabels, const Rect& auxPanel, double width,
                     double height, const Rect& available)
{
    height = std::min(height, available.height);
    double left = window.right();
    if (left + width > available.right()) {
        // Beside the grid, on the side with more room, as wide as that room allows.
        const double right = available.right() - gridPanel.right();
        const double leftRoom = gridPanel.left - available.left;
        // A right side that is wide enough but not for the full width still yields to a roomier
        // left: for a width of 320 with 250 right and 280 left, the frame goes left, 280 wide.
        if (right >= std::min(width, kTesterMinWidth) && (right >= width || right >= leftRoom)) {
            left = gridPanel.right();
            width = std::min(width, right);
        } else if (leftRoom >= std::min(width, kTesterMinWidth)) {
            width = std::min(width, leftRoom);
            left = gridPanel.left - width;
        } else if (gridLabels - available.left >= std::min(width, kTesterMinWidth)) {
            width = std::min(width, gridLabels - available.left);
            left = gridLabels - width;
        } else {
            left = gridPanel.right();
        }
    }
    // If the frame is wider than the screen area, the left edge wins and the right side runs over.
    left = std::max(std::min(left, available.right() - width), available.left);
    const double top = std::max(std::min(gridPanel.top, available.bottom() - height), available.top);
    const Rect placed{left, top, width, height};

    // The comparisons are strict, so a frame that only touches the AUX panel's edge does not cover
    // it.
    const bool coversAux = auxPanel.width > 0 && auxPanel.height > 0 && placed.left < auxPanel.right() &&
                           auxPanel.left < placed.right() && placed.top < auxPanel.bottom() &&
                           auxPanel.top < placed.bottom();
    if (!coversAux)
        return placed;
    // The frame rises just far enough to end at the AUX panel: with the grid at 100, AUX at 450
    // and a height of 400, it starts at 50. If the screen's top stops it, the height is cut
    // instead.
    const double aboveTop = std::max(std::min(gridPanel.top, auxPanel.top - height), available.top);
    if (auxPanel.top - aboveTop >= kTesterMinHeight)
        return {left, aboveTop, width, std::min(height, auxPanel.top - aboveTop)};
    if (available.bottom() - auxPanel.bottom() >= kTesterMinHeight)
        return {left, auxPanel.bottom(), width, std::min(height, available.bottom() - auxPanel.bottom())};
    return placed;
}

}  // namespace vpe::editor::layout
