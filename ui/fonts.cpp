// SPDX-License-Identifier: MIT
#include "ui/fonts.h"

namespace vpe {

QStringList VerdanaFamilies() { return {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}; }

QStringList CourierNewFamilies() { return {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")}; }

QFont WindowFont()
{
    QFont font;
    font.setFamilies(VerdanaFamilies());
    font.setPointSizeF(8.25);
    return font;
}

QFont LabelFont()
{
    QFont font = WindowFont();
    font.setBold(true);
    return font;
}

}  // namespace vpe
