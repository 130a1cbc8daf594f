// SPDX-License-Identifier: MIT
// The board's options, one row each. The editor's boxes and their help, the text form, the
// table of a configuration, the comparison and the wiring sheet all read them from here, so
// that an option is added by adding its row.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/config_image.h"

namespace vpe {

// What an option is about: a trackball on the AUX connector, or other hardware that takes
// the connector over (and so leaves the trackball's options without effect).
enum class OptionUse { Trackball, AuxConnector };

struct BoardOption {
    std::uint8_t bit;  // in the options byte; option n is bit n
    std::string_view caption;  // its box in the editor, its line in a table or on a wiring sheet
    std::string_view textName;  // its member in the text form: stored files hold it, so it never changes
    std::string_view help;  // what it does, for its box's tooltip
    OptionUse use;
    int place;  // its box's place down the editor's frame, 0 at the top
};

inline constexpr auto kBoardOptions = std::to_array<BoardOption>({
    {.bit = kReverseX,
     .caption = "Reverse X Axis",
     .textName = "Reverse X Axis",
     .help = "Reverses the trackball's left and right.",
     .use = OptionUse::Trackball,
     .place = 1},
    {.bit = kReverseY,
     .caption = "Reverse Y Axis",
     .textName = "Reverse Y Axis",
     .help = "Reverses the trackball's up and down.",
     .use = OptionUse::Trackball,
     .place = 2},
    {.bit = kActiveHigh,
     .caption = "Active High",
     .textName = "Active High",
     .help = "For a trackball whose signals are active high.",
     .use = OptionUse::Trackball,
     .place = 0},
    {.bit = kRotary5OnAux,
     .caption = "Rotary-5 on AUX",
     .textName = "Rotary-5 on AUX",
     .help = "Five rotaries on the AUX connector, each turning two entries into keys (Rotary 1A to Rotary 5B, "
             "shown below while this is on).",
     .use = OptionUse::AuxConnector,
     .place = 3},
    {.bit = kRelay8OnAux,
     .caption = "Relay-8 on AUX",
     .textName = "Relay-8 on AUX",
     .help = "Eight relays on the AUX connector.",
     .use = OptionUse::AuxConnector,
     .place = 4},
});

inline constexpr int kOptionCount = static_cast<int>(kBoardOptions.size());

// The bits of the options of `use`.
constexpr std::uint8_t OptionBits(OptionUse use)
{
    std::uint8_t bits = 0;
    for (const BoardOption& option : kBoardOptions)
        if (option.use == use)
            bits |= option.bit;
    return bits;
}

// Every bit an option has; the rest of the options byte are stray bits.
inline constexpr std::uint8_t kKnownOptionBits = OptionBits(OptionUse::Trackball) | OptionBits(OptionUse::AuxConnector);

// The descriptions and the text form number options by bit.
constexpr bool OptionsInBitOrder()
{
    for (int n = 0; n < kOptionCount; ++n)
        if (kBoardOptions[static_cast<std::size_t>(n)].bit != (1u << n))
            return false;
    return true;
}
static_assert(OptionsInBitOrder(), "option n is bit n");

// Each place down the editor's frame holds one box.
constexpr bool OptionPlacesDistinct()
{
    int places = 0;
    for (const BoardOption& option : kBoardOptions)
        if (option.place >= 0 && option.place < kOptionCount)
            places |= 1 << option.place;
    return places == (1 << kOptionCount) - 1;
}
static_assert(OptionPlacesDistinct(), "one box at each place");
static_assert(kOptionCount < 8, "the options fit one byte");

// Whether the trackball's options apply for these option bits: no option takes the AUX connector.
constexpr bool TrackballOptionsApply(std::uint8_t options)
{
    return (options & OptionBits(OptionUse::AuxConnector)) == 0;
}

}  // namespace vpe
