// SPDX-License-Identifier: MIT
#include "about/logo_box.h"

#include "data/artwork.h"

#include <QPainter>

namespace vpe {

LogoBox::LogoBox(QWidget* parent) : QWidget(parent) {}

void LogoBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintLogo(painter, QRectF(rect()));
}

}  // namespace vpe
