// SPDX-License-Identifier: MIT
#include "editor/widgets/client_area.h"

#include <QPainter>
#include <utility>

namespace vpe::editor {

ClientArea::ClientArea(std::function<void()> onResize, QWidget* parent)
    : QWidget(parent), onResize_(std::move(onResize))
{
}

void ClientArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(190, 190, 190));
    painter.drawLine(0, 0, width(), 0);
}

void ClientArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (onResize_)
        onResize_();
}

}  // namespace vpe::editor
