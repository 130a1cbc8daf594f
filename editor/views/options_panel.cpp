// SPDX-License-Identifier: MIT
#include "editor/views/options_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalBlocker>

#include "core/config_image.h"
#include "core/control_texts.h"
#include "ui/control_names.h"
#include "editor/document/document.h"
#include "editor/views/layout_rules.h"
#include "ui/screen_ratio.h"

namespace vpe::editor {

namespace {

// A trackball option's box is narrower than one that takes the AUX connector over.
double BoxWidth(OptionUse use) { return use == OptionUse::Trackball ? 1695 : 1935; }

}  // namespace

// Creates the frame and its boxes as children of `client`, then ties them to the document both
// ways: a toggled box sets its bit, and a document signal runs Refresh. The document is held by
// reference and must outlive the panel.
OptionsPanel::OptionsPanel(QWidget* client, Document& document) : QObject(client), document_(document)
{
    frame_ = new QGroupBox(QStringLiteral("Trackball/AUX Controls:"), client);
    frame_->setObjectName(QString::fromLatin1(names::kOptionsFrame));
    frame_->resize(TwipsToPixelsX(2295), TwipsToPixelsY(layout::OptionsFrameHeight(kOptionCount)));

    // boxes_ follows option order, while this array follows the order on screen, which can differ.
    // Each place from 0 to the last must occur once: a gap would leave a null box, a larger one
    // would write past the end.
    std::array<QCheckBox*, kBoardOptions.size()> byPlace{};
    for (std::size_t n = 0; n < kBoardOptions.size(); ++n) {
        const BoardOption& option = kBoardOptions[n];
        auto* box = new QCheckBox(
            QString::fromUtf8(option.caption.data(), static_cast<qsizetype>(option.caption.size())), frame_);
        box->setObjectName(QString::fromStdString(names::OptionBox(static_cast<int>(n))));
        box->resize(TwipsToPixelsX(BoxWidth(option.use)), TwipsToPixelsY(layout::kOptionBoxHeight));
        box->move(TwipsToPixelsX(240), TwipsToPixelsY(layout::OptionBoxTop(option.place)));
        // Why an option greys out, said where the user meets it.
        const QString help = QString::fromStdString(vpe::OptionHelp(static_cast<int>(n)));
        box->setToolTip(help);
        box->setAccessibleDescription(help);
        connect(box, &QCheckBox::toggled, this, [this, bit = option.bit](bool on) { document_.SetOption(bit, on); });
        boxes_[n] = box;
        byPlace[static_cast<std::size_t>(option.place)] = box;
    }
    // Tab goes down the frame as the boxes are drawn.
    for (std::size_t n = 1; n < byPlace.size(); ++n)
        QWidget::setTabOrder(byPlace[n - 1], byPlace[n]);
    connect(&document_, &Document::optionsChanged, this, &OptionsPanel::Refresh);
    connect(&document_, &Document::replaced, this, &OptionsPanel::Refresh);
    // The signals report later changes only, so the first state is read here.
    Refresh();
}

// Takes the whole state from the document, so it does not matter which option changed.
void OptionsPanel::Refresh()
{
    const bool trackballApplies = TrackballOptionsApply(document_.Image()[kOptionsOffset]);
    for (std::size_t n = 0; n < kBoardOptions.size(); ++n) {
        // setChecked emits toggled, which would send the value just read back to the document as
        // an edit.
        const QSignalBlocker blocker(boxes_[n]);
        boxes_[n]->setChecked(document_.Option(kBoardOptions[n].bit));
        // Other boxes are not touched and stay enabled, so the option that greys the trackball's
        // can be switched off again. A greyed box still shows its stored value.
        if (kBoardOptions[n].use == OptionUse::Trackball)
            boxes_[n]->setEnabled(trackballApplies);
    }
}

}  // namespace vpe::editor
