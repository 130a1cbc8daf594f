// SPDX-License-Identifier: MIT
#include "editor/views/options_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <algorithm>

#include "core/config_image.h"
#include "core/control_texts.h"
#include "ui/control_names.h"
#include "editor/document/document.h"
#include "ui/screen_ratio.h"

namespace vpe::editor {

namespace {

struct Design {
    const char* name;
    const char* caption;
    std::uint8_t bit;
    double top;
    double width;
};

// Active High sits at the top of the frame.
constexpr std::array<Design, 5> kDesign{{{names::kReverseX, "Reverse X Axis", kReverseX, 840, 1695},
                                         {names::kReverseY, "Reverse Y Axis", kReverseY, 1320, 1695},
                                         {names::kActiveHigh, "Active High", kActiveHigh, 360, 1695},
                                         {names::kRotary5OnAux, "Rotary-5 on AUX", kRotary5OnAux, 1800, 1935},
                                         {names::kRelay8OnAux, "Relay-8 on AUX", kRelay8OnAux, 2280, 1935}}};

}  // namespace

bool ReverseAndHighApply(std::uint8_t options) { return (options & (kRotary5OnAux | kRelay8OnAux)) == 0; }

OptionsPanel::OptionsPanel(QWidget* client, Document& document) : QObject(client), document_(document)
{
    frame_ = new QGroupBox(QStringLiteral("Trackball/AUX Controls:"), client);
    frame_->setObjectName(QString::fromLatin1(names::kOptionsFrame));
    frame_->resize(TwipsToPixelsX(2295), TwipsToPixelsY(2895));

    for (std::size_t n = 0; n < kDesign.size(); ++n) {
        const Design& d = kDesign[n];
        auto* box = new QCheckBox(QString::fromLatin1(d.caption), frame_);
        box->setObjectName(QString::fromLatin1(d.name));
        box->resize(TwipsToPixelsX(d.width), TwipsToPixelsY(495));
        box->move(TwipsToPixelsX(240), TwipsToPixelsY(d.top));
        // Why an option greys out, said where the user meets it.
        const QString help = QString::fromStdString(vpe::OptionHelp(static_cast<int>(n)));
        box->setToolTip(help);
        box->setAccessibleDescription(help);
        connect(box, &QCheckBox::toggled, this, [this, bit = d.bit](bool on) { document_.SetOption(bit, on); });
        boxes_[n] = box;
    }
    // Tab goes down the frame as the boxes are drawn, Active High first.
    std::array<std::size_t, kDesign.size()> drawn{0, 1, 2, 3, 4};
    std::sort(drawn.begin(), drawn.end(), [](std::size_t a, std::size_t b) { return kDesign[a].top < kDesign[b].top; });
    for (std::size_t n = 1; n < drawn.size(); ++n)
        QWidget::setTabOrder(boxes_[drawn[n - 1]], boxes_[drawn[n]]);
    connect(&document_, &Document::optionsChanged, this, &OptionsPanel::Refresh);
    connect(&document_, &Document::replaced, this, &OptionsPanel::Refresh);
    Refresh();
}

void OptionsPanel::Refresh()
{
    for (std::size_t n = 0; n < kDesign.size(); ++n) {
        const QSignalBlocker blocker(boxes_[n]);
        boxes_[n]->setChecked(document_.Option(kDesign[n].bit));
    }
    const bool apply = ReverseAndHighApply(document_.Image()[kOptionsOffset]);
    for (std::size_t n = 0; n < kDesign.size(); ++n)
        if ((kDesign[n].bit & (kReverseX | kReverseY | kActiveHigh)) != 0)
            boxes_[n]->setEnabled(apply);
}

}  // namespace vpe::editor
