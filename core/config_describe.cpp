// SPDX-License-Identifier: MIT
#include "core/config_describe.h"

#include <cstdio>
#include <sstream>

#include "core/key_codes.h"

namespace vpe {
namespace {

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The set modifier bits by `names`, joined with '+'; empty when none is set.
std::string JoinedModifiers(std::uint8_t flags, const char* const (&names)[3])
{
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (!(flags & kModifierBits[i]))
            continue;
        if (!text.empty())
            text += '+';
        text += names[i];
    }
    return text;
}

}  // namespace

std::string DisplayKeyName(int code)
{
    const std::string_view name = KeyName(code);
    if (name.empty())
        return "code " + std::to_string(code);
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        text += name[i];
        if (name[i] == '&' && i + 1 < name.size() && name[i + 1] == '&')
            ++i;
    }
    return text;
}

std::string SpokenKeyName(int code)
{
    const bool mouseButton = code >= 232 && code <= 234;
    // A key of the number row or a punctuation key is named by its shifted and unshifted
    // characters ("!1"); it is heard as the unshifted one, the character it types: "1".
    const bool twoCharacters = (code >= 30 && code <= 39) || (code >= 45 && code <= 56);
    const std::string shown = DisplayKeyName(code);
    if (twoCharacters && !KeyName(code).empty() && shown.size() >= 2)
        return shown.substr(shown.size() - 1);
    return shown + (mouseButton ? " Button" : "");
}

std::string HexByte(std::uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string DescribeModifiers(std::uint8_t flags)
{
    const std::string text = JoinedModifiers(flags, kModifierNames);
    return text.empty() ? "no modifiers" : text;
}

std::string DescribeAssignment(std::uint8_t flags, std::uint8_t key)
{
    std::string text =
        DisplayKeyName(key) + ", " + DescribeModifiers(flags) + ", " + ((flags & kNoRepeat) ? "no repeat" : "repeat");
    if (const std::uint8_t extra = flags & ~kKnownFlagBits)
        text += ", extra flag bits " + HexByte(extra);
    return text;
}

std::string DescribeOption(std::uint8_t options, int option) { return (options >> option) & 1 ? "on" : "off"; }

std::vector<std::string> DescribeStrayBits(const ConfigImage& image)
{
    std::vector<std::string> lines;
    for (int e = 0; e < kEntryCount; ++e)
        if (const std::uint8_t extra = image[FlagsOffset(e)] & ~kKnownFlagBits)
            lines.push_back(std::string(EntryName(e)) + ": extra flag bits " + HexByte(extra));
    if (const std::uint8_t extra = image[kOptionsOffset] & ~kKnownOptionBits)
        lines.push_back("Extra option bits: " + HexByte(extra));
    return lines;
}

std::string DescribeConfig(const ConfigImage& image)
{
    constexpr std::size_t kLabelWidth = 11;
    constexpr std::size_t kKeyWidth = 15;
    constexpr std::size_t kModifierWidth = 15;
    constexpr std::size_t kOptionWidth = 18;
    std::string text =
        Padded("Entry", kLabelWidth) + Padded("Key", kKeyWidth) + Padded("Modifiers", kModifierWidth) + "Repeat\n";
    for (int e = 0; e < kEntryCount; ++e) {
        const std::uint8_t flags = image[FlagsOffset(e)];
        const std::string modifiers = JoinedModifiers(flags, kModifierShortNames);
        text += Padded(EntryName(e), kLabelWidth) + Padded(DisplayKeyName(image[KeyOffset(e)]), kKeyWidth) +
                Padded(modifiers.empty() ? "-" : modifiers, kModifierWidth) + ((flags & kNoRepeat) ? "no" : "yes") +
                "\n";
    }
    text += "\n";
    const std::uint8_t options = image[kOptionsOffset];
    for (int i = 0; i < 5; ++i)
        text += Padded(kOptionNames[i], kOptionWidth) + DescribeOption(options, i) + "\n";
    return text;
}

std::string DescribeEarlier(const EarlierFormat& earlier)
{
    // The table of an image holding the same inputs, less what the earlier format lacks.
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
