// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

class QPainter;
class QRectF;

namespace vpe {

// Our logo, painted as vectors so that it stays sharp at any size: the drawing of
// data/velmorpe.svg, which the desktop entry uses.
void PaintLogo(QPainter& painter, const QRectF& square);

// The main window's icon, at every size a desktop shows it, up to 256 px.
QIcon AppIcon();

// A dialog's icon: the logo up to 64 px, what a title bar and a task switcher show. A window
// hands its icon to the window system as pixels each time it is made, and the main window's
// 128 and 256 px pictures are nine tenths of them.
QIcon DialogIcon();

}  // namespace vpe
