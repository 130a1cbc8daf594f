// SPDX-License-Identifier: MIT
// The input grid: construction, the Repeat interlock and scrolling.
#include <QCheckBox>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "editor/border_panel.h"
#include "editor/drawing_panel.h"
#include "editor/form1.h"
#include "editor/key_button.h"
#include "editor/layout_rules.h"
#include "editor/module1.h"
#include "editor/row_label.h"

// Lays out the input grid and handles its clicks and scrolling. BuildInputGrid works in a fixed
// order, as each step reads the one before: tags, widest label, panel size, then rows. Afterwards
// PicEdge_Resize and VScroll1_Change only move the finished panel behind its border.
void Form1::BuildInputGrid()
{
    for (int i = 0; i < vpe::kInputCount; ++i)
        LabelI(i)->SetTag(QStringLiteral("Input%1").arg(i + 1));

    int widest = 0;
    for (int i = 0; i < vpe::kInputCount; ++i)
        widest = std::max(widest, MeasureLabel(LabelI(i)->Tag()));
    module_.LabelColumnWidth = static_cast<float>(widest + 1);

    const int width = ChkCtrl(0)->width() + ChkRepeat(0)->width() + ChkAlt(0)->width() + ChkShift(0)->width() +
                      static_cast<int>(module_.LabelColumnWidth) + 132 - 2 * layout::kPanelBorder -
                      vScroll1_->width();
    // The panel needs its final size before PlaceRow, which draws lines across its full width and
    // height.
    picInner_->setGeometry(0, picInner_->y(), width, layout::kGridHeight);

    for (int i = 0; i < vpe::kInputCount; ++i)
        PlaceRow(InputRow(i), i, 24, picInner_);
}

void Form1::PlaceRow(const GridRow& row, int index, int keyHeight, DrawingPanel* panel)
{
    const auto centred = [index](const QWidget* w) {
        return static_cast<int>(std::lround(layout::CenteredTop(index, w->height())));
    };
    int left = 1;
    for (QCheckBox* box : {row.repeat, row.ctrl, row.alt, row.shift}) {
        box->move(left, centred(box));
        left += box->width();
    }
    row.label->setGeometry(left + 1, centred(row.label), static_cast<int>(module_.LabelColumnWidth),
                           row.label->height());
    // QRect::right() is x + width - 1, so the first + 1 reaches the label's true edge and the 2 is
    // the gap: a label at 200, 60 wide, puts the key at 262.
    row.key->setGeometry(row.label->geometry().right() + 1 + 2, layout::kRowPitch * index + 1, 107, keyHeight);

    const int lineY = row.key->y() + row.key->height();
    panel->DrawLine(QLine(0, lineY, panel->width(), lineY));
    const int lineX = row.label->x() - 1;
    panel->DrawLine(QLine(lineX, 0, lineX, panel->height()));
}

void Form1::ChkRepeat_Click(int i)
{
    module_.modified = true;
    if (!ChkRepeat(i)->isChecked())
        return;
    // Each box that was checked fires ChkModifier_Click, which finds it unchecked and leaves
    // Repeat alone, so the two handlers cannot loop.
    ChkCtrl(i)->setChecked(false);
    ChkAlt(i)->setChecked(false);
    ChkShift(i)->setChecked(false);
}

void Form1::ChkModifier_Click(int i, QCheckBox* box)
{
    module_.modified = true;
    if (box->isChecked())
        ChkRepeat(i)->setChecked(false);
}

void Form1::PicEdge_Resize()
{
    const QWidget* inside = picEdge_->Client();
    vScroll1_->setGeometry(inside->width() - vScroll1_->width(), 0, vScroll1_->width(), inside->height());

    const layout::ScrollRange range = layout::ScrollRangeFor(picEdge_->height(), inside->height());
    vScroll1_->setMaximum(range.maximum);
    vScroll1_->setPageStep(range.largeStep);
    // valueChanged fires only when the value changes, so the panel is repositioned here by hand.
    VScroll1_Change(vScroll1_->value());
}

void Form1::VScroll1_Change(int value) { picInner_->move(0, layout::InnerTopForValue(value)); }
