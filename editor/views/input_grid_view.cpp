// SPDX-License-Identifier: MIT
#include "editor/views/input_grid_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QWheelEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "ui/control_names.h"
#include "editor/widgets/border_panel.h"
#include "editor/document/document.h"
#include "editor/widgets/drawing_panel.h"
#include "editor/views/editor_context.h"
#include "editor/widgets/key_button.h"
#include "editor/views/label_editing.h"
#include "editor/views/layout_rules.h"
#include "editor/widgets/row_label.h"
#include "ui/screen_ratio.h"

namespace vpe::editor {

InputGridView::InputGridView(QWidget* client, Document& document, EditorContext& context, const KeyChoice& chooseKey)
    : QObject(client), document_(document), context_(context)
{
    panel_ = new BorderPanel(client);
    panel_->setObjectName(QString::fromLatin1(names::kInputPanel));
    rowsPanel_ = new DrawingPanel(panel_->Inside());
    rowsPanel_->setObjectName(QString::fromLatin1(names::kInputRowsPanel));
    scrollBar_ = new QScrollBar(Qt::Vertical, panel_->Inside());
    scrollBar_->setObjectName(QString::fromLatin1(names::kInputScrollBar));
    scrollBar_->resize(TwipsToPixelsX(255), scrollBar_->height());
    scrollBar_->setRange(0, 0);
    scrollBar_->setSingleStep(1);

    for (int i = 0; i < kInputCount; ++i) {
        const GridRow row = GridRow::Create(rowsPanel_, i, false);
        rows_[static_cast<std::size_t>(i)] = row;
        connect(row.repeat, &QCheckBox::toggled, this, [this, i](bool on) { document_.SetRepeat(i, on); });
        connect(row.ctrl, &QCheckBox::toggled, this,
                [this, i](bool on) { document_.SetModifier(i, {.ctrl = true}, on); });
        connect(row.alt, &QCheckBox::toggled, this,
                [this, i](bool on) { document_.SetModifier(i, {.alt = true}, on); });
        connect(row.shift, &QCheckBox::toggled, this,
                [this, i](bool on) { document_.SetModifier(i, {.shift = true}, on); });
        connect(row.key, &QPushButton::clicked, this, [this, i, chooseKey] { chooseKey(i, panel_); });
        new LabelEditing(row, i, document_);
        for (QWidget* w : row.Widgets())
            w->installEventFilter(this);
    }

    connect(&document_, &Document::entryChanged, this, &InputGridView::RefreshEntry);
    connect(&document_, &Document::replaced, this, &InputGridView::RefreshAll);
    connect(panel_, &BorderPanel::Resized, this, &InputGridView::FitScrollBar);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &InputGridView::Scroll);
    // The wheel anywhere over the rows (their controls included) turns the scroll bar, which
    // moves in whole rows.
    rowsPanel_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { ShowFocusedRow(now); });
}

bool InputGridView::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (event->type() == QEvent::Wheel && widget != nullptr &&
        (widget == rowsPanel_ || widget->parentWidget() == rowsPanel_)) {
        QCoreApplication::sendEvent(scrollBar_, event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void InputGridView::ShowFocusedRow(QWidget* focused)
{
    if (focused == nullptr || focused->parentWidget() != rowsPanel_)
        return;
    const int row = focused->y() / layout::kRowPitch;
    const int inView = std::max(scrollBar_->pageStep(), 1);
    if (row < scrollBar_->value())
        scrollBar_->setValue(row);
    else if (row >= scrollBar_->value() + inView)
        scrollBar_->setValue(row - inView + 1);
}

void InputGridView::Build(const LabelMeasure& measure)
{
    int widest = 0;
    for (int i = 0; i < kInputCount; ++i) {
        Row(i).label->SetEntryName(QString::fromLatin1(EntryName(i)));
        widest = std::max(widest, measure(Row(i).label->EntryName()));
    }
    labelColumnWidth_ = static_cast<float>(widest + 1);
    context_.labelColumnWidth = labelColumnWidth_;

    const GridRow& first = Row(0);
    const int width = first.ctrl->width() + first.repeat->width() + first.alt->width() + first.shift->width() +
                      static_cast<int>(labelColumnWidth_) + 132 - 2 * BorderPanel::kBorderWidth -
                      scrollBar_->width();
    rowsPanel_->setGeometry(0, rowsPanel_->y(), width, layout::kGridHeight);

    for (int i = 0; i < kInputCount; ++i)
        Row(i).Place(i, 24, static_cast<int>(labelColumnWidth_), rowsPanel_);
}

double InputGridView::RowWidth() const
{
    const GridRow& first = Row(0);
    return layout::RowWidth(first.ctrl->width() + first.alt->width() + first.shift->width() + first.repeat->width(),
                            labelColumnWidth_);
}

void InputGridView::Highlight(const std::vector<int>& entries)
{
    int first = -1;
    for (int i = 0; i < kInputCount; ++i) {
        const bool listed = std::find(entries.begin(), entries.end(), i) != entries.end();
        Row(i).SetHighlighted(listed);
        if (listed && first < 0)
            first = i;
    }
    // A highlight out of view tells nothing: the first highlighted row scrolls in.
    if (first < 0)
        return;
    if (first < scrollBar_->value())
        scrollBar_->setValue(first);
    else if (first >= scrollBar_->value() + scrollBar_->pageStep())
        scrollBar_->setValue(first - scrollBar_->pageStep() + 1);
}

void InputGridView::RefreshEntry(int entry)
{
    if (entry >= kInputCount)
        return;
    const GridRow& row = Row(entry);
    row.ShowFlags(document_.EntryFlags(entry));
    if (row.key->KeyCode() != document_.EntryKey(entry))
        row.key->SetKey(document_.EntryKey(entry));
}

void InputGridView::RefreshAll()
{
    for (int i = 0; i < kInputCount; ++i) {
        Row(i).ShowFlags(document_.EntryFlags(i));
        Row(i).key->SetKey(document_.EntryKey(i));
    }
}

void InputGridView::FitScrollBar()
{
    const QWidget* inside = panel_->Inside();
    scrollBar_->setGeometry(inside->width() - scrollBar_->width(), 0, scrollBar_->width(), inside->height());

    const layout::ScrollRange range = layout::ScrollRangeFor(panel_->height(), inside->height());
    scrollBar_->setMaximum(range.maximum);
    scrollBar_->setPageStep(range.largeStep);
    Scroll(scrollBar_->value());
}

void InputGridView::Scroll(int value) { rowsPanel_->move(0, layout::InnerTopForValue(value)); }

}  // namespace vpe::editor
