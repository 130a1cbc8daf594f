// SPDX-License-Identifier: MIT
#include "ui/contrast.h"

#include <algorithm>
#include <cmath>

namespace vpe {

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Blend(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

}  // namespace

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ContrastingColour(const QColor& preferred, const QColor& first, const QColor& second, double minimum)
{
    const auto worst = [&](const QColor& c) { return std::min(ContrastRatio(c, first), ContrastRatio(c, second)); };
    const QColor start = preferred.toRgb();
    if (worst(start) >= minimum)
        return start;
    QColor nearest = start;
    // A hundredth at a time: the first step that is enough keeps most of the theme's colour.
    for (int step = 1; step <= 100; ++step) {
        for (const QColor& end : {QColor(Qt::white), QColor(Qt::black)}) {
            const QColor candidate = Blend(start, end, step / 100.0);
            if (worst(candidate) >= minimum)
                return candidate;
            if (worst(candidate) > worst(nearest))
                nearest = candidate;
        }
    }
    return nearest;
}

}  // namespace vpe
