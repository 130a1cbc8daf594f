// SPDX-License-Identifier: MIT
#include "ui/fonts.h"

namespace vpe {

QFont WindowFont()
{
    QFont font(QStringLiteral("Verdana"));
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
