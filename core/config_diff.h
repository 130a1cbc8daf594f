// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/config_image.h"

namespace vpe {

// One place where two configurations disagree, in words.
struct ConfigDifference {
    enum class Kind { Entry, Option, ExtraOptionBits };
    Kind kind = Kind::Entry;
    int index = 0;  // entry 0..45, option bit 0..4; 0 for the extra option bits
    std::string item;  // "Input3", "Rotary 1A", "Reverse X Axis", "Extra option bits"
    std::string left;  // as DescribeAssignment / "on" / "off" / "0x00" words it
    std::string right;

    // "Input3: A, no modifiers, repeat -> B, Control, no repeat"
    std::string Text() const;
    friend bool operator==(const ConfigDifference&, const ConfigDifference&) = default;
};

// The entries and options in which `left` and `right` differ, inputs first, then rotary
// entries, then options; empty when bytes 1 to 93 are equal. The tag is not compared:
// a board never holds it.
std::vector<ConfigDifference> DiffImages(const ConfigImage& left, const ConfigImage& right);

}  // namespace vpe
