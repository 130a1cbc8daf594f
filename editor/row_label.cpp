// SPDX-License-Identifier: MIT
#include "editor/row_label.h"

#include <QPainter>

#include "editor/fonts.h"

namespace vpe::editor {

RowLabel::RowLabel(QWidget* parent) : QWidget(parent) { setFont(LabelFont()); }

void RowLabel::SetTag(const QString& text)
{
    if (tag_ == text)
        return;
    tag_ = text;
    update();
}

void RowLabel::SetHighlighted(bool on)
{
    if (highlighted_ == on)
        return;
    highlighted_ = on;
    update();
}

void RowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    if (highlighted_) {
        painter.fillRect(rect(), palette().brush(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    }
    painter.drawText(QRect(1, 1, width() - 1, height() - 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tag_);
}

}  // namespace vpe::editor
