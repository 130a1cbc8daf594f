// SPDX-License-Identifier: MIT
#include "core/config_describe.h"

#include <cstdio>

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

constexpr std::size_t kLabelWidth = 11;
constexpr std::size_t kKeyWidth = 15;
constexpr std::size_t kModifierWidth = 15;
constexpr std::size_t kOptionWidth = 18;

std::string TableHeading()
{
    return Padded("Entry", kLabelWidth) + Padded("Key", kKeyWidth) + Padded("Modifiers", kModifierWidth) + "Repeat\n";
}

std::string EntryLine(const ConfigImage& image, int entry)
{
    const std::uint8_t flags = image[FlagsOffset(entry)];
    const std::string modifiers = JoinedModifiers(flags, kModifierShortNames);
    return Padded(EntryName(entry), kLabelWidth) + Padded(DisplayKeyName(image[KeyOffset(entry)]), kKeyWidth) +
           Padded(modifiers.empty() ? "-" : modifiers, kModifierWidth) + ((flags & kNoRepeat) ? "no" : "yes") + "\n";
}

std::string OptionLine(std::uint8_t options, int option)
{
    return Padded(std::string(kBoardOptions[static_cast<std::size_t>(option)].caption), kOptionWidth) +
           DescribeOption(options, option) + "\n";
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
    std::string text = TableHeading();
    for (int e = 0; e < kEntryCount; ++e)
        text += EntryLine(image, e);
    text += "\n";
    for (int option = 0; option < kOptionCount; ++option)
        text += OptionLine(image[kOptionsOffset], option);
    return text;
}

std::string DescribeEarlier(const EarlierFormat& earlier)
{
    // The table of the image the editor makes of it, less the entries and options it lacks.
    const ConfigImage image = ImageFromEarlierFormat(earlier);
    std::string text = TableHeading();
    for (int e = 0; e < kInputCount; ++e)
        text += EntryLine(image, e);
    text += "\n";
    if (!EarlierReverseKnown(earlier.reverse))
        return text + "Reverse options: unknown value " + std::to_string(earlier.reverse) + "\n";
    for (int option = 0; option < kOptionCount; ++option)
        if (kBoardOptions[static_cast<std::size_t>(option)].bit & kEarlierOptionBits)
            text += OptionLine(image[kOptionsOffset], option);
    return text;
}

}  // namespace vpe
