// SPDX-License-Identifier: MIT
#include "core/control_texts.h"

#include "core/board_options.h"
#include "core/config_describe.h"
#include "core/config_image.h"

namespace vpe {
namespace {

// The captions of the options of `use`: "Rotary-5 on AUX or Relay-8 on AUX".
std::string CaptionsOf(OptionUse use)
{
    std::string text;
    for (const BoardOption& option : kBoardOptions) {
        if (option.use != use)
            continue;
        if (!text.empty())
            text += " or ";
        text += option.caption;
    }
    return text;
}

}  // namespace

std::string_view RowBoxCaption(RowBox box)
{
    switch (box) {
    case RowBox::Repeat:
        return "Repeat";
    case RowBox::Control:
        return "Control";
    case RowBox::Alt:
        return "Alt";
    case RowBox::Shift:
        return "Shift";
    }
    return {};
}

std::string RowBoxName(int entry, RowBox box)
{
    return std::string(EntryName(entry)) + ' ' + std::string(RowBoxCaption(box));
}

std::string RowKeyName(int entry, int keyCode)
{
    return std::string(EntryName(entry)) + " key: " + SpokenKeyName(keyCode);
}

std::string RowLabelName(std::string_view entryName, std::string_view label)
{
    return std::string(entryName) + " label: " + (label.empty() ? std::string("none") : std::string(label));
}

std::string RowBoxHelp(int entry, RowBox box)
{
    const bool rotary = entry >= kInputCount;
    if (box == RowBox::Repeat) {
        if (rotary)
            return "A rotary sends one press for each step, so its entries do not repeat; this box cannot be changed.";
        return "The key repeats while the input is held. An input either repeats or sends modifiers: "
               "ticking Repeat clears Control, Alt and Shift.";
    }
    std::string help = "The key is sent with " + std::string(RowBoxCaption(box)) + " held.";
    if (!rotary)
        help += " An input either repeats or sends modifiers: ticking " + std::string(RowBoxCaption(box)) +
                " clears Repeat.";
    return help;
}

std::string OptionHelp(int option)
{
    if (option < 0 || option >= kOptionCount)
        return {};
    const BoardOption& shown = kBoardOptions[static_cast<std::size_t>(option)];
    if (shown.use == OptionUse::Trackball)
        return std::string(shown.help) + " Greyed out while " + CaptionsOf(OptionUse::AuxConnector) +
               " is on: the AUX connector then serves rotaries or relays, not a trackball.";
    return std::string(shown.help) + " Greys out the trackball options, which then do not apply.";
}

}  // namespace vpe
