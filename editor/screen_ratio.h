// SPDX-License-Identifier: MIT
#pragma once

// Design sizes are given in twips (1/1440 inch); the window measures in pixels.
float HorizontalTwipsPerPixel();
float VerticalTwipsPerPixel();

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

// Pixels for a design size at a stored twips-per-pixel ratio (15 when none was stored).
int TwipsToPixels(double twips, float twipsPerPixel);
