// SPDX-License-Identifier: MIT
#include "editor/widgets/row_label.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/fonts.h"

namespace vpe::editor {

RowLabel::RowLabel(QWidget* parent) : QWidget(parent) { setFont(LabelFont()); }

void RowLabel::SetEntryName(const QString& name)
{
    if (entryName_ == name)
        return;
    entryName_ = name;
    update();
}

void RowLabel::SetUserLabel(const QString& label)
{
    if (userLabel_ == label)
        return;
    userLabel_ = label;
    setToolTip(label.isEmpty() ? QString() : FullText());
    update();
}

QString RowLabel::FullText() const
{
    return userLabel_.isEmpty() ? entryName_ : QStringLiteral("%1 \u2014 %2").arg(entryName_, userLabel_);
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
    const QRect area(1, 1, width() - 1, height() - 1);
    const QString text = fontMetrics().elidedText(FullText(), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void RowLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit editRequested();
    event->accept();
}

}  // namespace vpe::editor
