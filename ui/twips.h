// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace vpe {

// Window designs give sizes in twips, 1/1440 inch; a screen turns them into pixels at its
// own ratio (15 twips a pixel at 96 dpi).
struct TwipsPerPixel {
    double value = 15.0;

    [[nodiscard]] static constexpr TwipsPerPixel ForDpi(double dpi) { return {dpi > 0.0 ? 1440.0 / dpi : 15.0}; }
    friend constexpr bool operator==(TwipsPerPixel, TwipsPerPixel) = default;
};

// A design rectangle in twips.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

[[nodiscard]] inline int TwipsToPixels(double twips, TwipsPerPixel ratio)
{
    return static_cast<int>(std::lround(twips / (ratio.value > 0.0 ? ratio.value : 15.0)));
}

}  // namespace vpe
