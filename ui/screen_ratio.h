// SPDX-License-Identifier: MIT
#pragma once

#include "ui/twips.h"

namespace vpe {

// The primary screen's twips per pixel across and down (15 at 96 dpi).
TwipsPerPixel HorizontalTwipsPerPixel();
TwipsPerPixel VerticalTwipsPerPixel();

// Pixels for a design size on the primary screen.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

}  // namespace vpe
