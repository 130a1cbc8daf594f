// SPDX-License-Identifier: MIT
#include "core/control_texts.h"

#include "core/config_describe.h"
#include "core/config_image.h"

namespace vpe {
namespace {

constexpr std::string_view kTrackballGreyed =
    " Greyed out while Rotary-5 on AUX or Relay-8 on AUX is on: the AUX connector then serves "
    "rotaries or relays, not a trackball.";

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
    switch (option) {
    case 0:
        return "Reverses the trackball's left and right." + std::string(kTrackballGreyed);
    case 1:
        return "Reverses the trackball's up and down." + std::string(kTrackballGreyed);
    case 2:
        return "For a trackball whose signals are active high." + std::string(kTrackballGreyed);
    case 3:
        return "Five rotaries on the AUX connector, each turning two entries into keys (Rotary 1A to Rotary 5B, "
               "shown below while this is on). Greys out the trackball options, which then do not apply.";
    case 4:
        return "Eight relays on the AUX connector. Greys out the trackball options, which then do not apply.";
    default:
        return {};
    }
}

}  // namespace vpe
