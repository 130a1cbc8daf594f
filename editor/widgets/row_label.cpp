// SPDX-License-Identifier: MIT
#include "editor/widgets/row_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include "core/control_texts.h"
#include "ui/fonts.h"

namespace vpe::editor {

namespace {

// Read as text, as a label is, rather than as an empty panel.
QAccessibleInterface* RowLabelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(RowLabel::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    return nullptr;
}

}  // namespace

QString RowLabelText(const QString& entryName, const QString& userLabel)
{
    return userLabel.isEmpty() ? entryName : QStringLiteral("%1 \u2014 %2").arg(entryName, userLabel);
}

QString ShownRowLabel(const QString& entryName, const QString& userLabel, const QFontMetrics& metrics, int width)
{
    if (userLabel.isEmpty())
        return entryName;
    const QString joined = QStringLiteral("%1 \u2014 ").arg(entryName);
    const int room = width - metrics.horizontalAdvance(joined);
    const QString label = metrics.elidedText(userLabel, Qt::ElideRight, room);
    // Where not even the ellipsis fits, the name stands alone.
    return label.isEmpty() ? entryName : joined + label;
}

RowLabel::RowLabel(QWidget* parent) : QWidget(parent)
{
    static const bool accessibleAsText = [] {
        QAccessible::installFactory(&RowLabelAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsText);
    setFont(LabelFont());
}

void RowLabel::SetEntryName(const QString& name)
{
    if (entryName_ == name)
        return;
    entryName_ = name;
    UpdateDescription();
    update();
}

void RowLabel::SetUserLabel(const QString& label)
{
    if (userLabel_ == label)
        return;
    userLabel_ = label;
    UpdateDescription();
    update();
}

void RowLabel::UpdateDescription()
{
    setToolTip(userLabel_.isEmpty() ? QString() : FullText());
    setAccessibleName(QString::fromStdString(RowLabelName(entryName_.toStdString(), userLabel_.toStdString())));
}

QString RowLabel::FullText() const { return RowLabelText(entryName_, userLabel_); }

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
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ShownRowLabel(entryName_, userLabel_, fontMetrics(), area.width()));
}

void RowLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit editRequested();
    event->accept();
}

}  // namespace vpe::editor
