// SPDX-License-Identifier: MIT
// The trackball/AUX option boxes, their enabling rules and the AUX rows.
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <algorithm>

#include "editor/border_panel.h"
#include "editor/drawing_panel.h"
#include "editor/form1.h"
#include "editor/key_button.h"
#include "editor/layout_rules.h"
#include "editor/module1.h"
#include "editor/row_label.h"
#include "editor/screen_ratio.h"

void Form1::Check1_Click() { module_.modified = true; }

void Form1::Check2_Click() { module_.modified = true; }

// Left without a reaction it would let an "Active High" change be lost without a save prompt.
void Form1::Check3_Click() { module_.modified = true; }

void Form1::Check4_Click()
{
    module_.modified = true;
    if (Check4()->isChecked()) {
        SetReverseAndHighEnabled(false);
        SetAuxAreaVisible(true);
        LayoutAuxRows();
    } else {
        if (!Check5()->isChecked())
            SetReverseAndHighEnabled(true);
        SetAuxAreaVisible(false);
    }
}

void Form1::Check5_Click()
{
    module_.modified = true;
    if (Check5()->isChecked())
        SetReverseAndHighEnabled(false);
    else if (!Check4()->isChecked())
        SetReverseAndHighEnabled(true);
}

void Form1::SetReverseAndHighEnabled(bool enabled)
{
    Check1()->setEnabled(enabled);
    Check2()->setEnabled(enabled);
    Check3()->setEnabled(enabled);
}

void Form1::SetAuxAreaVisible(bool visible)
{
    if (visible) {
        rPicEdge_->show();
        rPicInner_->show();
        frame2_->show();
    }
    for (const GridRow& row : auxRows_)
        for (QWidget* w : row.Widgets())
            w->setVisible(visible);
    if (!visible) {
        rPicEdge_->hide();
        rPicInner_->hide();
        frame2_->hide();
    }
}

void Form1::LayoutAuxRows()
{
    module_.horizontalScreenRatio = HorizontalTwipsPerPixel();

    const QRect f1 = frame1_->geometry();
    const layout::Rect origin = layout::AuxInnerOrigin({static_cast<double>(f1.x()), static_cast<double>(f1.y()),
                                                        static_cast<double>(f1.width()),
                                                        static_cast<double>(f1.height())});
    rPicInner_->move(static_cast<int>(origin.left), static_cast<int>(origin.top));

    for (int k = 0; k < vpe::kAuxCount; k += 2) {
        const QString rotary = QStringLiteral("Rotary %1").arg(k / 2 + 1);
        RLabelI(k)->SetTag(rotary + QLatin1Char('A'));
        RLabelI(k + 1)->SetTag(rotary + QLatin1Char('B'));
    }

    int widest = 0;
    for (int k = 0; k < vpe::kAuxCount; ++k)
        widest = std::max(widest, MeasureLabel(RLabelI(k)->Tag()));
    module_.LabelColumnWidth = static_cast<float>(widest + 1);

    rPicInner_->resize(RChkAlt(0)->width() + RChkShift(0)->width() + RChkCtrl(0)->width() +
                           static_cast<int>(module_.LabelColumnWidth) + 179 - 4,
                       layout::kAuxGridHeight);

    for (int k = 0; k < vpe::kAuxCount; ++k) {
        RChkRepeat(k)->setEnabled(false);
        PlaceRow(AuxRow(k), k, 25, rPicInner_);
    }

    QCoreApplication::processEvents();
}
