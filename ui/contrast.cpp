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

double RatioOfLuminances(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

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
    return RatioOfLuminances(RelativeLuminance(a), RelativeLuminance(b));
}

QColor ContrastingColour(const QColor& preferred, const QColor& first, const QColor& second, double minimum)
{
    // Each colour's luminance once: a style asks for this at every paint of every control.
    const double firstLuminance = RelativeLuminance(first);
    const double secondLuminance = RelativeLuminance(second);
    const auto worst = [&](const QColor& c) {
        const double l = RelativeLuminance(c);
        return std::min(RatioOfLuminances(l, firstLuminance), RatioOfLuminances(l, secondLuminance));
    };
    const QColor start = preferred.toRgb();
    if (worst(start) >= minimum)
        return start;
    QColor nearest = start;
    double nearestWorst = worst(start);
    // A hundredth at a time: the first step that is enough keeps most of the theme's colour.
    for (int step = 1; step <= 100; ++step) {
        for (const QColor& end : {QColor(Qt::white), QColor(Qt::black)}) {
            const QColor candidate = Blend(start, end, step / 100.0);
            const double candidateWorst = worst(candidate);
            if (candidateWorst >= minimum)
                return candidate;
            if (candidateWorst > nearestWorst) {
                nearest = candidate;
                nearestWorst = candidateWorst;
            }
        }
    }
    return nearest;
}

}  // namespace vpe
