// SPDX-License-Identifier: MIT
#include "tool/config_describe.h"

#include <cstdio>

#include "core/key_codes.h"

namespace vpe {
namespace {

std::string Hex(std::uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Labels are padded so that the assignments line up in a terminal.
std::string Line(const char* label, const std::string& text)
{
    std::string line = label;
    line.resize(11, ' ');
    return line + text;
}

}  // namespace

std::string DescribeKey(std::uint8_t code)
{
    const std::string_view name = KeyName(code);
    if (name.empty())
        return "code " + std::to_string(code);
    std::string text;
    // "&&" is a caption's way of writing one ampersand; people read "&7".
    for (std::size_t i = 0; i < name.size(); ++i) {
        text.push_back(name[i]);
        if (name[i] == '&' && i + 1 < name.size() && name[i + 1] == '&')
            ++i;
    }
    return text;
}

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
    std::string text = DescribeKey(key) + ", " + DescribeModifiers(flags) + ", " +
                       ((flags & kNoRepeat) ? "no repeat" : "repeat");
    if (const std::uint8_t extra = flags & ~kKnownFlagBits)
        text += ", extra flag bits " + Hex(extra);
    return text;
}

std::string DescribeOption(std::uint8_t options, int option)
{
    return (options >> option) & 1 ? "on" : "off";
}

std::vector<std::string> DescribeImage(const ConfigImage& image)
{
    std::vector<std::string> lines;
    for (int e = 0; e < kEntryCount; ++e)
        lines.push_back(Line(EntryLabel(e), DescribeAssignment(image[FlagsOffset(e)], image[KeyOffset(e)])));
    const std::uint8_t options = image[kOptionsOffset];
    for (int i = 0; i < 5; ++i)
        lines.push_back(std::string(kOptionNames[i]) + ": " + DescribeOption(options, i));
    if (const std::uint8_t extra = options & ~kKnownOptionBits)
        lines.push_back("Extra option bits: " + Hex(extra));
    return lines;
}

std::vector<std::string> DescribeEarlier(const EarlierFormat& earlier)
{
    std::vector<std::string> lines;
    for (int e = 0; e < kInputCount; ++e) {
        const auto i = static_cast<std::size_t>(e);
        lines.push_back(Line(EntryLabel(e), DescribeAssignment(earlier.flags[i], earlier.keys[i])));
    }
    if (earlier.reverse <= 3) {
        lines.push_back(std::string(kOptionNames[0]) + ": " + DescribeOption(earlier.reverse, 0));
        lines.push_back(std::string(kOptionNames[1]) + ": " + DescribeOption(earlier.reverse, 1));
    } else {
        // The editor leaves both reverse options alone for such a value.
        lines.push_back("Reverse options: unknown value " + std::to_string(earlier.reverse));
    }
    return lines;
}

}  // namespace vpe
