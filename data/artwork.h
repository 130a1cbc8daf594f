// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

class QPainter;
class QRectF;

namespace vpe {

// Our logo, drawn from its vector source so that it stays sharp at any size.
void PaintLogo(QPainter& painter, const QRectF& square);

// The window icon of every window and of the desktop entry.
QIcon AppIcon();

}  // namespace vpe
