// SPDX-License-Identifier: MIT
#include "editor/screen_ratio.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

float TwipsPerPixel(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen == nullptr ? 96.0
                       : horizontal      ? screen->logicalDotsPerInchX()
                                         : screen->logicalDotsPerInchY();
    return static_cast<float>(1440.0 / (dpi > 0.0 ? dpi : 96.0));
}

}  // namespace

float HorizontalTwipsPerPixel() { return TwipsPerPixel(true); }
float VerticalTwipsPerPixel() { return TwipsPerPixel(false); }

int TwipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / HorizontalTwipsPerPixel())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / VerticalTwipsPerPixel())); }

int TwipsToPixels(double twips, float twipsPerPixel)
{
    return static_cast<int>(std::lround(twips / (twipsPerPixel > 0.0F ? twipsPerPixel : 15.0F)));
}
