// SPDX-License-Identifier: MIT
#include <QCheckBox>
#include <QGroupBox>

#include "editor/border_panel.h"
#include "editor/drawing_panel.h"
#include "editor/form1.h"
#include "editor/key_button.h"
#include "editor/module1.h"
#include "editor/row_label.h"

void Form1::ClearVariables()
{
    module_.fileName.clear();

    for (const GridRow& row : rows_) {
        row.key->Reset();
        for (QCheckBox* box : {row.ctrl, row.alt, row.shift, row.repeat})
            box->setChecked(false);
    }
    for (const GridRow& row : auxRows_) {
        row.key->Reset();
        for (QCheckBox* box : {row.ctrl, row.alt, row.shift, row.repeat})
            box->setChecked(false);
        for (QWidget* w : row.Widgets())
            w->hide();
    }

    SetReverseAndHighEnabled(true);
    Check4()->setChecked(false);
    Check5()->setChecked(false);
    rPicEdge_->hide();
    rPicInner_->hide();
    frame2_->hide();
    Check1()->setChecked(false);
    Check2()->setChecked(false);
    Check3()->setChecked(false);

    // The unchecking above ran the boxes' reactions, which mark the document modified.
    module_.modified = false;
    emit configurationReplaced();
}
