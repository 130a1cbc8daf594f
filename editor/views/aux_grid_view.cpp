// SPDX-License-Identifier: MIT
#include "editor/views/aux_grid_view.h"

#include <QCheckBox>
#include <QGroupBox>
#include <algorithm>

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

AuxGridView::AuxGridView(QWidget* client, Document& document, EditorContext& context, const KeyChoice& chooseKey)
    : QObject(client), document_(document), context_(context)
{
    // Created back to front: the frame, the border panel, then the rows' panel over both.
    frame_ = new QGroupBox(QStringLiteral("Rotary-5 Key Assignments"), client);
    frame_->setObjectName(QString::fromLatin1(names::kAuxFrame));
    panel_ = new BorderPanel(client);
    panel_->setObjectName(QString::fromLatin1(names::kAuxPanel));
    rowsPanel_ = new DrawingPanel(client);
    rowsPanel_->setObjectName(QString::fromLatin1(names::kAuxRowsPanel));

    for (int k = 0; k < kAuxCount; ++k) {
        const GridRow row = GridRow::Create(rowsPanel_, k, true);
        rows_[static_cast<std::size_t>(k)] = row;
        row.repeat->setEnabled(false);
        const int entry = kInputCount + k;
        connect(row.ctrl, &QCheckBox::toggled, this,
                [this, entry](bool on) { document_.SetModifier(entry, {.ctrl = true}, on); });
        connect(row.alt, &QCheckBox::toggled, this,
                [this, entry](bool on) { document_.SetModifier(entry, {.alt = true}, on); });
        connect(row.shift, &QCheckBox::toggled, this,
                [this, entry](bool on) { document_.SetModifier(entry, {.shift = true}, on); });
        connect(row.key, &QPushButton::clicked, this, [this, entry, chooseKey] { chooseKey(entry, panel_); });
        new LabelEditing(row, entry, document_);
        for (QWidget* w : row.Widgets())
            w->hide();
    }
    frame_->hide();
    panel_->hide();
    rowsPanel_->hide();

    connect(&document_, &Document::entryChanged, this, &AuxGridView::RefreshEntry);
    connect(&document_, &Document::replaced, this, &AuxGridView::RefreshAll);
    connect(&document_, &Document::optionsChanged, this, &AuxGridView::RefreshVisibility);
}

void AuxGridView::LayoutRows(const QRect& optionsFrame, const LabelMeasure& measure)
{
    context_.screenRatio = HorizontalTwipsPerPixel();

    const layout::Rect origin =
        layout::AuxRowsOrigin({static_cast<double>(optionsFrame.x()), static_cast<double>(optionsFrame.y()),
                                static_cast<double>(optionsFrame.width()), static_cast<double>(optionsFrame.height())});
    rowsPanel_->move(static_cast<int>(origin.left), static_cast<int>(origin.top));

    MeasureLabels(measure);

    // The panel ends on the key buttons' right border, as the input grid's does.
    const GridRow& first = Row(0);
    rowsPanel_->resize(first.alt->width() + first.shift->width() + first.ctrl->width() +
                           static_cast<int>(labelColumnWidth_) + 179 - 3,
                       layout::kAuxGridHeight);

    // Keys one pixel short of the pitch, so the line under each row shows between them.
    for (int k = 0; k < kAuxCount; ++k) {
        Row(k).repeat->setEnabled(false);
        Row(k).Place(k, layout::kRowPitch - 1, static_cast<int>(labelColumnWidth_), rowsPanel_);
    }
}

void AuxGridView::MeasureLabels(const LabelMeasure& measure)
{
    int widest = 0;
    for (int k = 0; k < kAuxCount; ++k) {
        Row(k).label->SetEntryName(QString::fromLatin1(EntryName(kInputCount + k)));
        widest = std::max(widest, measure(Row(k).label->EntryName()));
    }
    labelColumnWidth_ = static_cast<float>(widest + 1);
    context_.labelColumnWidth = labelColumnWidth_;
}

double AuxGridView::RowWidth() const
{
    const GridRow& first = Row(0);
    return layout::RowWidth(first.ctrl->width() + first.alt->width() + first.shift->width() + first.repeat->width(),
                            labelColumnWidth_);
}

void AuxGridView::SetVisible(bool visible)
{
    visible_ = visible;
    if (visible) {
        panel_->show();
        rowsPanel_->show();
        frame_->show();
    }
    for (const GridRow& row : rows_)
        for (QWidget* w : row.Widgets())
            w->setVisible(visible);
    if (!visible) {
        Highlight({});
        panel_->hide();
        rowsPanel_->hide();
        frame_->hide();
    }
}

void AuxGridView::Highlight(const std::vector<int>& entries)
{
    for (int k = 0; k < kAuxCount; ++k) {
        const bool listed = std::find(entries.begin(), entries.end(), kInputCount + k) != entries.end();
        Row(k).SetHighlighted(visible_ && listed);
    }
}

void AuxGridView::RefreshEntry(int entry)
{
    if (entry < kInputCount)
        return;
    const GridRow& row = Row(entry - kInputCount);
    row.ShowFlags(document_.EntryFlags(entry));
    if (row.key->KeyCode() != document_.EntryKey(entry))
        row.key->SetKey(document_.EntryKey(entry));
}

void AuxGridView::RefreshAll()
{
    for (int k = 0; k < kAuxCount; ++k) {
        Row(k).ShowFlags(document_.EntryFlags(kInputCount + k));
        Row(k).key->SetKey(document_.EntryKey(kInputCount + k));
    }
    RefreshVisibility();
}

void AuxGridView::RefreshVisibility()
{
    const bool wanted = document_.Option(kRotary5OnAux);
    if (wanted == visible_)
        return;
    SetVisible(wanted);
    if (wanted)
        emit shown();
}

}  // namespace vpe::editor
