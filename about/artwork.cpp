// SPDX-License-Identifier: MIT
#include "about/artwork.h"

#include <QPainter>

void PaintLogo(QPainter& painter, const QRectF& square) { painter.drawEllipse(square); }

QIcon AppIcon() { return {}; }
