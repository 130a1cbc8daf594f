// SPDX-License-Identifier: MIT
// The resize rules of the main window.
#include <QCheckBox>
#include <QGroupBox>
#include <cmath>

#include "editor/banner.h"
#include "editor/border_panel.h"
#include "editor/client_area.h"
#include "editor/form1.h"
#include "editor/layout_rules.h"
#include "editor/module1.h"

namespace {

QRect Pixels(const layout::Rect& r)
{
    const auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    return {px(r.left), px(r.top), px(r.width), px(r.height)};
}

}  // namespace

double Form1::InputRowWidth() const
{
    return layout::RowWidth(ChkCtrl(0)->width() + ChkAlt(0)->width() + ChkShift(0)->width() + ChkRepeat(0)->width(),
                            module_.LabelColumnWidth);
}

double Form1::AuxRowWidth() const
{
    return layout::RowWidth(
        RChkCtrl(0)->width() + RChkAlt(0)->width() + RChkShift(0)->width() + RChkRepeat(0)->width(),
        module_.LabelColumnWidth);
}

void Form1::Form_Resize()
{
    if (rPicInner_ == nullptr || isMinimized())
        return;

    const layout::MainLayout l =
        layout::ComputeMainLayout(client_->width(), client_->height(), InputRowWidth(), AuxRowWidth(),
                                  frame1_->width(), frame1_->height());
    picEdge_->setGeometry(Pixels(l.picEdge));
    picture2_->setGeometry(Pixels(l.banner));
    frame1_->move(Pixels(l.frame1).topLeft());
    rPicEdge_->setGeometry(Pixels(l.rPicEdge));
    frame2_->setGeometry(Pixels(l.frame2));
    LayoutAuxRows();
}
