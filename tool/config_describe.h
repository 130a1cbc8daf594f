// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/config_image.h"

namespace vpe {

// Names of the three modifier bits as people and the text form spell them.
inline constexpr const char* kModifierNames[3] = {"Control", "Shift", "Alt"};
inline constexpr std::uint8_t kModifierBits[3] = {kCtrl, kShift, kAlt};
inline constexpr std::uint8_t kKnownFlagBits = kCtrl | kShift | kAlt | kNoRepeat;

// The five option captions, in bit order (bit 0 first).
inline constexpr const char* kOptionNames[5] = {"Reverse X Axis", "Reverse Y Axis", "Active High",
                                                "Rotary-5 on AUX", "Relay-8 on AUX"};
inline constexpr std::uint8_t kKnownOptionBits = 31;

// A key as a person reads it: the long name with "&&" shown as "&", or "code N"
// for a code the key table lacks.
std::string DescribeKey(std::uint8_t code);

// "Control+Alt", or "no modifiers".
std::string DescribeModifiers(std::uint8_t flags);

// "Up Arrow, no modifiers, repeat" - plus ", extra flag bits 0x30" when any are set.
std::string DescribeAssignment(std::uint8_t flags, std::uint8_t key);

// "on" / "off" for option bit `option` (0..4).
std::string DescribeOption(std::uint8_t options, int option);

// One line per input and rotary entry ("Input1     Up Arrow, no modifiers, repeat"),
// then one per option ("Reverse X Axis: off") and unknown option bits if any.
std::vector<std::string> DescribeImage(const ConfigImage& image);

// The same for an earlier-format file: 36 inputs and its two reverse options.
std::vector<std::string> DescribeEarlier(const EarlierFormat& earlier);

}  // namespace vpe
