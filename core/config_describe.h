// SPDX-License-Identifier: MIT
// What a configuration says in words: key, modifier and option names, one-line phrasing
// of an entry, the table of a whole configuration. The editor, velmorpe-tool and
// velmorpe-sim all word a configuration through these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/board_options.h"
#include "core/config_file.h"
#include "core/config_image.h"

namespace vpe {

// Names of the three modifier bits, as the editor's check boxes caption them.
inline constexpr const char* kModifierNames[3] = {"Control", "Shift", "Alt"};
// The same, short, as the table of a configuration columns them.
inline constexpr const char* kModifierShortNames[3] = {"Ctrl", "Shift", "Alt"};
inline constexpr std::uint8_t kModifierBits[3] = {kCtrl, kShift, kAlt};
inline constexpr std::uint8_t kKnownFlagBits = kCtrl | kShift | kAlt | kNoRepeat;

// Key name for people: "&&7" reads "&7", a code the table lacks reads "code N".
std::string DisplayKeyName(int code);

// What a screen reader says for a key: its name for people, with the mouse buttons called
// buttons ("Left Mouse Button") so that they are not taken for the letter keys beside them.
std::string SpokenKeyName(int code);

// "0x3C".
std::string HexByte(std::uint8_t value);

// "Control+Alt", or "no modifiers".
std::string DescribeModifiers(std::uint8_t flags);

// "Up Arrow, no modifiers, repeat" - plus ", extra flag bits 0x30" when any are set.
std::string DescribeAssignment(std::uint8_t flags, std::uint8_t key);

// "on" / "off" for option `option` (its row in kBoardOptions, which is its bit).
std::string DescribeOption(std::uint8_t options, int option);

// One line per entry with flag bits 4-7 set and for the option bits no option has; empty when the
// image holds only what the editor can build.
std::vector<std::string> DescribeStrayBits(const ConfigImage& image);

// A configuration as a person reads it: a table of every input and rotary entry (key,
// modifiers, repeat), then the options, each line ending in a newline.
std::string DescribeConfig(const ConfigImage& image);

// An earlier-format file in the same table's layout: its inputs and the options it holds,
// each line ending in a newline.
std::string DescribeEarlier(const EarlierFormat& earlier);

}  // namespace vpe
