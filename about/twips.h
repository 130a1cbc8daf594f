// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

// Design sizes are in twips, 1/1440 inch; the screen's logical dpi turns them into pixels.
[[nodiscard]] inline int TwipsToPixels(int twips, double logicalDpi)
{
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}
