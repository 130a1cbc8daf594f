// SPDX-License-Identifier: MIT
#include "editor/views/row_scroller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

#include "editor/views/grid_view.h"
#include "editor/views/layout_rules.h"
#include "editor/widgets/border_panel.h"
#include "editor/widgets/drawing_panel.h"
#include "ui/control_names.h"
#include "ui/screen_ratio.h"

namespace vpe::editor {

RowScroller::RowScroller(BorderPanel& panel, const GridView& grid)
    : QObject(&panel), panel_(panel), rows_(grid.RowsPanel()), scrollBar_(new QScrollBar(Qt::Vertical, panel.Inside()))
{
    scrollBar_->setObjectName(QString::fromLatin1(names::kInputScrollBar));
    scrollBar_->resize(TwipsToPixelsX(255), scrollBar_->height());
    scrollBar_->setRange(0, 0);
    scrollBar_->setSingleStep(1);

    connect(&panel_, &BorderPanel::Resized, this, &RowScroller::FitScrollBar);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &RowScroller::Scroll);
    rows_->installEventFilter(this);
    for (int row = 0; row < grid.RowCount(); ++row)
        for (QWidget* control : grid.Row(row).Widgets())
            control->installEventFilter(this);
}

bool RowScroller::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (event->type() == QEvent::Wheel && widget != nullptr && (widget == rows_ || widget->parentWidget() == rows_)) {
        QCoreApplication::sendEvent(scrollBar_, event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void RowScroller::ScrollIntoView(int row)
{
    if (row < 0)
        return;
    const int inView = std::max(scrollBar_->pageStep(), 1);
    if (row < scrollBar_->value())
        scrollBar_->setValue(row);
    else if (row >= scrollBar_->value() + inView)
        scrollBar_->setValue(row - inView + 1);
}

void RowScroller::FollowFocus(const QWidget* focused)
{
    if (focused != nullptr && focused->parentWidget() == rows_)
        ScrollIntoView(focused->y() / layout::kRowPitch);
}

void RowScroller::FitScrollBar()
{
    const QWidget* inside = panel_.Inside();
    scrollBar_->setGeometry(inside->width() - scrollBar_->width(), 0, scrollBar_->width(), inside->height());

    const layout::ScrollRange range = layout::ScrollRangeFor(panel_.height(), inside->height());
    scrollBar_->setMaximum(range.maximum);
    scrollBar_->setPageStep(range.largeStep);
    Scroll(scrollBar_->value());
}

void RowScroller::Scroll(int value) { rows_->move(0, layout::InnerTopForValue(value)); }

}  // namespace vpe::editor
