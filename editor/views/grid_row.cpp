// SPDX-License-Identifier: MIT
#include "editor/views/grid_row.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <cmath>

#include "core/config_image.h"
#include "core/control_texts.h"
#include "ui/control_names.h"
#include "editor/widgets/drawing_panel.h"
#include "editor/widgets/key_button.h"
#include "editor/views/layout_rules.h"
#include "editor/widgets/row_label.h"
#include "ui/screen_ratio.h"

namespace vpe::editor {

namespace {

QCheckBox* MakeBox(QWidget* parent, vpe::RowBox kind, int entry, const std::string& name, double widthTwips)
{
    auto* box = new QCheckBox(QString::fromLatin1(vpe::RowBoxCaption(kind)), parent);
    box->setObjectName(QString::fromStdString(name));
    box->resize(TwipsToPixelsX(widthTwips), TwipsToPixelsY(255));
    // A screen reader says the row with the box ("Input7 Repeat"), and the rule as its description.
    box->setAccessibleName(QString::fromStdString(vpe::RowBoxName(entry, kind)));
    const QString help = QString::fromStdString(vpe::RowBoxHelp(entry, kind));
    box->setAccessibleDescription(help);
    box->setToolTip(help);
    return box;
}

}  // namespace

GridRow GridRow::Create(QWidget* parent, int index, bool aux)
{
    const std::string prefix = aux ? names::kAuxPrefix : "";
    GridRow row;
    const int entry = aux ? vpe::kInputCount + index : index;
    row.repeat = MakeBox(parent, vpe::RowBox::Repeat, entry, prefix + names::Indexed(names::kRepeat, index), 975);
    row.ctrl = MakeBox(parent, vpe::RowBox::Control, entry, prefix + names::Indexed(names::kCtrl, index), 990);
    row.alt = MakeBox(parent, vpe::RowBox::Alt, entry, prefix + names::Indexed(names::kAlt, index), 615);
    row.shift = MakeBox(parent, vpe::RowBox::Shift, entry, prefix + names::Indexed(names::kShift, index), 750);
    row.label = new RowLabel(parent);
    row.label->setObjectName(QString::fromStdString(prefix + names::Indexed(names::kLabel, index)));
    row.label->resize(row.label->width(), TwipsToPixelsY(255));
    row.key = new KeyButton(parent);
    row.key->setObjectName(QString::fromStdString(names::Indexed(aux ? names::kAuxKey : names::kInputKey, index)));
    return row;
}

std::array<QWidget*, 6> GridRow::Widgets() const { return {key, label, repeat, ctrl, alt, shift}; }

std::array<QCheckBox*, 4> GridRow::Boxes() const { return {repeat, ctrl, alt, shift}; }

int GridRow::Width(int labelColumnWidth) const
{
    int boxes = 0;
    for (const QCheckBox* box : Boxes())
        boxes += box->width();
    return 1 + boxes + 1 + labelColumnWidth + 2 + layout::kKeyWidth;
}

void GridRow::Place(int index, int labelColumnWidth, DrawingPanel* panel) const
{
    const auto centred = [index](const QWidget* w) {
        return static_cast<int>(std::lround(layout::CenteredTop(index, w->height())));
    };
    int left = 1;
    for (QCheckBox* box : Boxes()) {
        box->move(left, centred(box));
        left += box->width();
    }
    label->setGeometry(left + 1, centred(label), labelColumnWidth, label->height());
    // One pixel short of the pitch, so that the line under each row shows between the keys.
    key->setGeometry(label->geometry().right() + 1 + 2, layout::kRowPitch * index + 1, layout::kKeyWidth,
                     layout::kRowPitch - 1);

    const int lineY = key->y() + key->height();
    panel->DrawLine(QLine(0, lineY, panel->width(), lineY));
    const int lineX = label->x() - 1;
    panel->DrawLine(QLine(lineX, 0, lineX, panel->height()));
}

void GridRow::ShowFlags(const RowFlags& flags) const
{
    const auto show = [](QCheckBox* box, bool on) {
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    };
    show(repeat, flags.repeat);
    show(ctrl, flags.ctrl);
    show(alt, flags.alt);
    show(shift, flags.shift);
}

void GridRow::DescribeLabel(const QString& userLabel) const
{
    const QString said = userLabel.isEmpty() ? QString() : userLabel + QStringLiteral(". ");
    // The box's tooltip holds its rule.
    for (QCheckBox* box : Boxes())
        box->setAccessibleDescription(said + box->toolTip());
    const QString naming = QStringLiteral("F2 names the input.");
    key->setAccessibleDescription(said + naming);
    label->setAccessibleDescription(QStringLiteral("Double-click or F2 names the input."));
}

void GridRow::SetHighlighted(bool on) const { label->SetHighlighted(on); }

bool GridRow::Highlighted() const { return label->Highlighted(); }

}  // namespace vpe::editor
