// SPDX-License-Identifier: MIT
#include "tool/config_describe.h"

#include <cstdio>
#include <sstream>

#include "device/sim/describe.h"

namespace vpe {
namespace {

std::string Hex(std::uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

}  // namespace

std::string DescribeModifiers(std::uint8_t flags)
{
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (flags & kModifierBits[i]) {
            if (!text.empty())
                text += '+';
            text += kModifierNames[i];
        }
    }
    return text.empty() ? "no modifiers" : text;
}

std::string DescribeAssignment(std::uint8_t flags, std::uint8_t key)
{
    std::string text = DisplayKeyName(key) + ", " + DescribeModifiers(flags) + ", " +
                       ((flags & kNoRepeat) ? "no repeat" : "repeat");
    if (const std::uint8_t extra = flags & ~kKnownFlagBits)
        text += ", extra flag bits " + Hex(extra);
    return text;
}

std::string DescribeOption(std::uint8_t options, int option)
{
    return (options >> option) & 1 ? "on" : "off";
}

std::vector<std::string> DescribeStrayBits(const ConfigImage& image)
{
    std::vector<std::string> lines;
    for (int e = 0; e < kEntryCount; ++e)
        if (const std::uint8_t extra = image[FlagsOffset(e)] & ~kKnownFlagBits)
            lines.push_back(std::string(EntryLabel(e)) + ": extra flag bits " + Hex(extra));
    if (const std::uint8_t extra = image[kOptionsOffset] & ~kKnownOptionBits)
        lines.push_back("Extra option bits: " + Hex(extra));
    return lines;
}

std::string DescribeEarlier(const EarlierFormat& earlier)
{
    // The shared table of an image holding the same inputs, less what format O lacks.
    ConfigImage image = DefaultImage();
    for (int e = 0; e < kInputCount; ++e) {
        image[FlagsOffset(e)] = earlier.flags[static_cast<std::size_t>(e)];
        image[KeyOffset(e)] = earlier.keys[static_cast<std::size_t>(e)];
    }
    const bool reverseKnown = earlier.reverse <= 3;
    image[kOptionsOffset] = reverseKnown ? earlier.reverse : 0;
    std::istringstream table(DescribeConfig(image));
    std::string text;
    for (std::string line; std::getline(table, line);) {
        const bool reverseLine = line.starts_with(kOptionNames[0]) || line.starts_with(kOptionNames[1]);
        if (line.starts_with("Rotary") || line.starts_with(kOptionNames[2]) || line.starts_with(kOptionNames[4]))
            continue;
        if (reverseLine && !reverseKnown) {
            // The editor leaves both reverse options alone for such a value.
            if (line.starts_with(kOptionNames[0]))
                text += "Reverse options: unknown value " + std::to_string(earlier.reverse) + "\n";
            continue;
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace vpe
