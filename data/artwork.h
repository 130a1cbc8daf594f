// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

class QPainter;
class QRectF;

namespace vpe {

// Our logo, painted as vectors so that it stays sharp at any size: the drawing of
// data/velmorpe.svg, which the desktop entry uses.
void PaintLogo(QPainter& painter, const QRectF& square);

// The window icon of every window and of the desktop entry.
QIcon AppIcon();

}  // namespace vpe
