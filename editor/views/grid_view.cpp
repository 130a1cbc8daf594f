// SPDX-License-Identifier: MIT
#include "editor/views/grid_view.h"

#include <QCheckBox>
#include <algorithm>

#include "core/config_image.h"
#include "core/control_texts.h"
#include "editor/document/document.h"
#include "editor/views/label_editing.h"
#include "editor/views/layout_rules.h"
#include "editor/widgets/drawing_panel.h"
#include "editor/widgets/key_button.h"
#include "editor/widgets/row_label.h"

namespace vpe::editor {

GridView::GridView(QWidget* parent, Document& document, EntryRange entries, const LabelMeasure& measure)
    : QObject(parent), document_(document), entries_(entries), measure_(measure)
{
    rowsPanel_ = new DrawingPanel(parent);
    const bool rotary = entries_.first >= kInputCount;
    rows_.reserve(static_cast<std::size_t>(entries_.count));
    labelWidths_.assign(static_cast<std::size_t>(entries_.count), 0);
    for (int row = 0; row < entries_.count; ++row) {
        const int entry = entries_.first + row;
        const GridRow& shown = rows_.emplace_back(GridRow::Create(rowsPanel_, row, rotary));
        if (rotary)
            shown.repeat->setEnabled(false);
        else
            connect(shown.repeat, &QCheckBox::toggled, this,
                    [this, entry](bool on) { document_.SetRepeat(entry, on); });
        connect(shown.ctrl, &QCheckBox::toggled, this,
                [this, entry](bool on) { document_.SetModifier(entry, {.ctrl = true}, on); });
        connect(shown.alt, &QCheckBox::toggled, this,
                [this, entry](bool on) { document_.SetModifier(entry, {.alt = true}, on); });
        connect(shown.shift, &QCheckBox::toggled, this,
                [this, entry](bool on) { document_.SetModifier(entry, {.shift = true}, on); });
        connect(shown.key, &QPushButton::clicked, this, [this, entry] { emit keyChoiceRequested(entry); });
        labelEditing_.push_back(new LabelEditing(shown, entry, document_));
    }
    connect(&document_, &Document::entryChanged, this, &GridView::RefreshEntry);
    connect(&document_, &Document::replaced, this, &GridView::RefreshAll);
    connect(&document_, &Document::labelChanged, this, [this](int entry) {
        if (!entries_.Holds(entry))
            return;
        MeasureLabel(entry - entries_.first);
        FollowLabelRoom();
    });
    connect(&document_, &Document::replaced, this, &GridView::MeasureLabels);

    MeasureNames();
    MeasureLabels();
    labelColumnWidth_ = labelRoom_.names;
    PlaceRows();
    RefreshAll();
}

void GridView::MeasureNames()
{
    int widest = 0;
    for (int row = 0; row < RowCount(); ++row) {
        Row(row).label->SetEntryName(QString::fromLatin1(EntryName(entries_.first + row)));
        widest = std::max(widest, measure_(Row(row).label->EntryName()));
    }
    labelRoom_.names = widest + 1;
}

void GridView::MeasureLabel(int row)
{
    const std::string& label = document_.Label(entries_.first + row);
    // The cell draws its text one pixel in, and keeps one free at its end.
    labelWidths_.at(static_cast<std::size_t>(row)) =
        label.empty() ? 0 : measure_(RowLabelText(Row(row).label->EntryName(), QString::fromStdString(label))) + 2;
}

void GridView::MeasureLabels()
{
    for (int row = 0; row < RowCount(); ++row)
        MeasureLabel(row);
    FollowLabelRoom();
}

void GridView::FollowLabelRoom()
{
    const int wanted = std::max(labelRoom_.names, *std::max_element(labelWidths_.begin(), labelWidths_.end()));
    if (wanted == labelRoom_.wanted)
        return;
    labelRoom_.wanted = wanted;
    emit labelRoomChanged();
}

void GridView::SetLabelColumnWidth(int width)
{
    if (width == labelColumnWidth_)
        return;
    labelColumnWidth_ = width;
    rowsPanel_->ClearLines();
    PlaceRows();
}

void GridView::PlaceRows()
{
    // The panel ends on the key buttons' right border; under the last row runs one more line.
    rowsPanel_->resize(Row(0).Width(labelColumnWidth_), layout::GridHeight(RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        Row(row).Place(row, labelColumnWidth_, rowsPanel_);
}

double GridView::BoxesWidth() const
{
    int boxes = 0;
    for (const QCheckBox* box : Row(0).Boxes())
        boxes += box->width();
    return boxes;
}

double GridView::RowWidth() const { return layout::RowWidth(BoxesWidth(), labelColumnWidth_); }

int GridView::Highlight(const std::vector<int>& entries)
{
    int first = -1;
    for (int row = 0; row < RowCount(); ++row) {
        const bool listed = std::find(entries.begin(), entries.end(), entries_.first + row) != entries.end();
        Row(row).SetHighlighted(listed);
        if (listed && first < 0)
            first = row;
    }
    return first;
}

void GridView::SetRowsVisible(bool visible)
{
    for (const GridRow& row : rows_)
        for (QWidget* control : row.Widgets())
            control->setVisible(visible);
}

void GridView::KeepOpenLabelEdits()
{
    for (LabelEditing* editing : labelEditing_)
        editing->KeepOpenEdit();
}

bool GridView::EditLabelOf(const QWidget* focused)
{
    for (int row = 0; row < RowCount(); ++row) {
        const std::array<QWidget*, 6> widgets = Row(row).Widgets();
        if (std::find(widgets.begin(), widgets.end(), focused) != widgets.end()) {
            labelEditing_.at(static_cast<std::size_t>(row))->StartEditing();
            return true;
        }
    }
    return false;
}

bool GridView::EditingLabel() const
{
    return std::any_of(labelEditing_.begin(), labelEditing_.end(),
                       [](const LabelEditing* editing) { return editing->Editor() != nullptr; });
}

void GridView::SetReadOnly(bool readOnly) { rowsPanel_->setEnabled(!readOnly); }

void GridView::RefreshEntry(int entry)
{
    if (!entries_.Holds(entry))
        return;
    const GridRow& row = Row(entry - entries_.first);
    row.ShowFlags(document_.EntryFlags(entry));
    row.key->SetKey(document_.EntryKey(entry));
    row.key->setAccessibleName(QString::fromStdString(vpe::RowKeyName(entry, document_.EntryKey(entry))));
}

void GridView::RefreshAll()
{
    for (int row = 0; row < RowCount(); ++row)
        RefreshEntry(entries_.first + row);
}

}  // namespace vpe::editor
