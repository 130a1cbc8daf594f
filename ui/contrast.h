// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

namespace vpe {

// Contrast as screen readers' guidelines measure it: text wants 4.5:1 against what is behind
// it, a control's edge 3:1 against what surrounds it.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kEdgeContrast = 3.0;

// Relative luminance of an sRGB colour, 0 for black to 1 for white.
double RelativeLuminance(const QColor& colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// `preferred` where it stands out `minimum`:1 against both `first` and `second`; else the least
// blend of it towards white or black that does, so that a theme's hue is kept where it can be.
// Where no blend reaches the ratio against both, the one that comes nearest.
QColor ContrastingColour(const QColor& preferred, const QColor& first, const QColor& second, double minimum);

// The same against one background.
inline QColor ContrastingColour(const QColor& preferred, const QColor& background, double minimum)
{
    return ContrastingColour(preferred, background, background, minimum);
}

}  // namespace vpe
