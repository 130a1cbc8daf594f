// SPDX-License-Identifier: MIT
#include "editor/banner.h"

#include <QPainter>

Banner::Banner(QWidget* parent) : QWidget(parent) { setObjectName("Picture2"); }

void Banner::DrawBanner() {}

void Banner::resizeEvent(QResizeEvent*) { DrawBanner(); }

void Banner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, drawing_);
}
