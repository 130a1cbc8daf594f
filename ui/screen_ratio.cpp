// SPDX-License-Identifier: MIT
#include "ui/screen_ratio.h"

#include <QGuiApplication>
#include <QScreen>

namespace vpe {

namespace {

TwipsPerPixel ScreenRatio(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen == nullptr ? 96.0
                       : horizontal      ? screen->logicalDotsPerInchX()
                                         : screen->logicalDotsPerInchY();
    return TwipsPerPixel::ForDpi(dpi);
}

}  // namespace

TwipsPerPixel HorizontalTwipsPerPixel() { return ScreenRatio(true); }
TwipsPerPixel VerticalTwipsPerPixel() { return ScreenRatio(false); }

int TwipsToPixelsX(double twips) { return TwipsToPixels(twips, HorizontalTwipsPerPixel()); }
int TwipsToPixelsY(double twips) { return TwipsToPixels(twips, VerticalTwipsPerPixel()); }

}  // namespace vpe
