// SPDX-License-Identifier: MIT
#include "editor/widgets/drawing_panel.h"

#include <QPainter>

namespace vpe::editor {

DrawingPanel::DrawingPanel(QWidget* parent) : QWidget(parent) {}

QColor DrawingPanel::GridColor() { return {170, 170, 170}; }

void DrawingPanel::DrawLine(const QLine& line)
{
    if (lines_.contains(line))
        return;
    lines_.append(line);
    update();
}

void DrawingPanel::ClearLines()
{
    lines_.clear();
    update();
}

void DrawingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(GridColor());
    painter.drawLines(lines_);
}

}  // namespace vpe::editor
