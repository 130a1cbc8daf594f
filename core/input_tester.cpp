// SPDX-License-Identifier: MIT
#include "core/input_tester.h"

#include "core/key_codes.h"

namespace vpe {
namespace {

constexpr std::uint8_t kModifierBits = kCtrl | kShift | kAlt;

// Left/right Control, Shift, Alt and Windows: pressing one reports itself as held.
bool IsModifierKey(int keyCode) { return keyCode >= 224 && keyCode <= 231; }

std::string KeyText(int keyCode)
{
    const std::string_view name = KeyName(keyCode);
    return name.empty() ? "Key " + std::to_string(keyCode) : std::string(name);
}

std::string EntryText(int entry, const EntryLabels& labels)
{
    const std::string& label = labels[static_cast<std::size_t>(entry)];
    std::string text = EntryName(entry);
    if (!label.empty())
        text += " \u2014 " + label;
    return text;
}

std::string JoinEntries(const std::vector<int>& entries, const EntryLabels& labels)
{
    std::string text;
    for (const int entry : entries) {
        if (!text.empty())
            text += ", ";
        text += EntryText(entry, labels);
    }
    return text;
}

}  // namespace

PressMatch MatchPress(const ConfigImage& image, const PressedKey& press)
{
    PressMatch match;
    if (press.keyCode <= 0)
        return match;
    const bool auxInUse = (image[kOptionsOffset] & kRotary5OnAux) != 0;
    const int entries = auxInUse ? kEntryCount : kInputCount;
    const std::uint8_t wanted = press.modifiers & kModifierBits;
    for (int entry = 0; entry < entries; ++entry) {
        if (image[KeyOffset(entry)] != press.keyCode)
            continue;
        const std::uint8_t sent = image[FlagsOffset(entry)] & kModifierBits;
        if (sent == wanted || IsModifierKey(press.keyCode))
            match.entries.push_back(entry);
        else
            match.near.push_back({entry, sent});
    }
    return match;
}

std::string PressText(const PressedKey& press)
{
    std::string text;
    if (!IsModifierKey(press.keyCode)) {
        if ((press.modifiers & kCtrl) != 0)
            text += "Control+";
        if ((press.modifiers & kShift) != 0)
            text += "Shift+";
        if ((press.modifiers & kAlt) != 0)
            text += "Alt+";
    }
    return text + KeyText(press.keyCode);
}

std::string PressReport(const PressedKey& press, const PressMatch& match, const EntryLabels& labels)
{
    const std::string key = PressText(press);
    if (!match.entries.empty())
        return JoinEntries(match.entries, labels) + " \u2014 " + key;
    if (!match.near.empty()) {
        std::string text = key + " \u2014 no input sends this key with these modifiers";
        for (const PressMatch::Near& near : match.near)
            text += "; " + EntryText(near.entry, labels) + " sends " + PressText({press.keyCode, near.modifiers});
        return text;
    }
    return key + " \u2014 no input sends this key";
}

}  // namespace vpe
