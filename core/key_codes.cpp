// SPDX-License-Identifier: MIT
#include "core/key_codes.h"

#include <array>

namespace vpe {
namespace {

// clang-format off
constexpr std::array<DialogKey, kDialogKeyCount> kKeys{{
    {"Esc", 41, "Esc"},        {"F1", 58, "F1"},         {"F2", 59, "F2"},
    {"F3", 60, "F3"},          {"F4", 61, "F4"},         {"F5", 62, "F5"},
    {"F6", 63, "F6"},          {"F7", 64, "F7"},         {"F8", 65, "F8"},
    {"F9", 66, "F9"},          {"F10", 67, "F10"},       {"F11", 68, "F11"},
    {"F12", 69, "F12"},        {"PScr", 70, "Print Screen"},
    {"SL", 71, "Scroll Lock"}, {"Pau", 72, "Pause"},
    // number row
    {"~`", 53, "~`"},          {"!1", 30, "!1"},         {"@2", 31, "@2"},
    {"#3", 32, "#3"},          {"$4", 33, "$4"},         {"%5", 34, "%5"},
    {"^6", 35, "^6"},          {"&&7", 36, "&&7"},       {"*8", 37, "*8"},
    {"(9", 38, "(9"},          {")0", 39, ")0"},         {"_-", 45, "_-"},
    {"+=", 46, "+="},          {"Bksp", 42, "Backspace"},
    {"Ins", 73, "Insert"},     {"Home", 74, "Home"},     {"PgUp", 75, "Page Up"},
    {"Num", 83, "Num Lock"},   {"/", 84, "Keypad /"},    {"*", 85, "Keypad *"},
    {"-", 86, "Keypad -"},
    // top letter row
    {"Tab", 43, "Tab"},        {"Q", 20, "Q"},           {"W", 26, "W"},
    {"E", 8, "E"},             {"R", 21, "R"},           {"T", 23, "T"},
    {"Y", 28, "Y"},            {"U", 24, "U"},           {"I", 12, "I"},
    {"O", 18, "O"},            {"P", 19, "P"},           {"{[", 47, "{["},
    {"}]", 48, "}]"},          {"|\\", 49, "|\\"},
    {"Del", 76, "Delete"},     {"End", 77, "End"},       {"PgDn", 78, "Page Down"},
    {"7", 95, "Keypad 7"},     {"8", 96, "Keypad 8"},    {"9", 97, "Keypad 9"},
    {"+", 87, "Keypad +"},
    // home row
    {"Caps", 57, "Caps Lock"}, {"A", 4, "A"},            {"S", 22, "S"},
    {"D", 7, "D"},             {"F", 9, "F"},            {"G", 10, "G"},
    {"H", 11, "H"},            {"J", 13, "J"},           {"K", 14, "K"},
    {"L", 15, "L"},            {":;", 51, ":;"},         {"\" '", 52, "\" '"},
    {"Enter", 40, "Enter"},
    {"4", 92, "Keypad 4"},     {"5", 93, "Keypad 5"},    {"6", 94, "Keypad 6"},
    // bottom letter row
    {"LShift", 225, "Left Shift"},
    {"Z", 29, "Z"},            {"X", 27, "X"},           {"C", 6, "C"},
    {"V", 25, "V"},            {"B", 5, "B"},            {"N", 17, "N"},
    {"M", 16, "M"},            {"<,", 54, "<,"},         {">.", 55, ">."},
    {"?/", 56, "?/"},          {"RShift", 229, "Right Shift"},
    {"Up", 82, "Up Arrow"},
    {"1", 89, "Keypad 1"},     {"2", 90, "Keypad 2"},    {"3", 91, "Keypad 3"},
    {"Ent", 88, "Keypad Enter"},
    // space row
    {"LCtrl", 224, "Left Control"}, {"LWin", 227, "Left Windows"},
    {"LAlt", 226, "Left Alt"}, {"Space", 44, "Space"},   {"RAlt", 230, "Right Alt"},
    {"RWin", 231, "Right Windows"}, {"Apps", 101, "Apps"},
    {"RCtrl", 228, "Right Control"},
    {"Left", 80, "Left Arrow"}, {"Down", 81, "Down Arrow"}, {"Rght", 79, "Right Arrow"},
    {"0", 98, "Keypad 0"},     {".", 99, "Keypad ."},
    // mouse buttons and the two wide buttons
    {"L", 232, "Left Mouse"},  {"M", 233, "Middle Mouse"}, {"R", 234, "Right Mouse"},
    {"Not Used", 0, "Not Used"}, {"Cancel", kCancelCode, ""},
}};
// clang-format on

// Code -> dialog index, built once; -1 where no key carries the code.
constexpr std::array<short, 256> BuildCodeIndex()
{
    std::array<short, 256> index{};
    for (auto& slot : index)
        slot = -1;
    for (int i = 0; i < kCancelIndex; ++i)
        index[static_cast<std::size_t>(kKeys[static_cast<std::size_t>(i)].code)] = static_cast<short>(i);
    return index;
}
constexpr std::array<short, 256> kCodeIndex = BuildCodeIndex();

}  // namespace

const DialogKey& DialogKeyAt(int index)
{
    if (index < 0 || index >= kDialogKeyCount)
        index = kCancelIndex;
    return kKeys[static_cast<std::size_t>(index)];
}

std::string_view KeyCap(int index) { return DialogKeyAt(index).cap; }

int KeyCodeForIndex(int index) { return DialogKeyAt(index).code; }

int DialogIndexForCode(int code) { return code >= 0 && code < 256 ? kCodeIndex[static_cast<std::size_t>(code)] : -1; }

std::string_view KeyName(int code)
{
    const int index = DialogIndexForCode(code);
    return index < 0 ? std::string_view{} : kKeys[static_cast<std::size_t>(index)].name;
}

}  // namespace vpe
