// SPDX-License-Identifier: MIT
#include "about/logo_box.h"

#include "about/artwork.h"

#include <QPainter>

LogoBox::LogoBox(QWidget* parent) : QWidget(parent) {}

void LogoBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintLogo(painter, QRectF(rect()));
}
