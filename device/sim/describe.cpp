// SPDX-License-Identifier: MIT
#include "device/sim/describe.h"

#include <array>
#include <utility>

#include "core/key_codes.h"

namespace vpe {
namespace {

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string Modifiers(std::uint8_t flags)
{
    std::string text;
    for (const auto& [bit, name] : {std::pair{kCtrl, "Ctrl"}, std::pair{kShift, "Shift"}, std::pair{kAlt, "Alt"}}) {
        if (!(flags & bit))
            continue;
        if (!text.empty())
            text += '+';
        text += name;
    }
    return text.empty() ? "-" : text;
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

std::string DescribeConfig(const ConfigImage& image)
{
    constexpr std::size_t kLabelWidth = 11;
    constexpr std::size_t kKeyWidth = 15;
    constexpr std::size_t kModifierWidth = 15;
    std::string text = Padded("Entry", kLabelWidth) + Padded("Key", kKeyWidth) +
                       Padded("Modifiers", kModifierWidth) + "Repeat\n";
    for (int e = 0; e < kEntryCount; ++e) {
        const std::uint8_t flags = image[FlagsOffset(e)];
        text += Padded(EntryLabel(e), kLabelWidth) + Padded(DisplayKeyName(image[KeyOffset(e)]), kKeyWidth) +
                Padded(Modifiers(flags), kModifierWidth) + ((flags & kNoRepeat) ? "no" : "yes") + "\n";
    }
    text += "\n";
    static constexpr std::array<std::pair<std::uint8_t, const char*>, 5> kOptions{{
        {kReverseX, "Reverse X Axis"},
        {kReverseY, "Reverse Y Axis"},
        {kActiveHigh, "Active High"},
        {kRotary5OnAux, "Rotary-5 on AUX"},
        {kRelay8OnAux, "Relay-8 on AUX"},
    }};
    const std::uint8_t options = image[kOptionsOffset];
    for (const auto& [bit, caption] : kOptions)
        text += Padded(caption, 18) + ((options & bit) ? "on" : "off") + "\n";
    return text;
}

}  // namespace vpe
