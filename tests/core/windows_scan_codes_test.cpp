// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "core/key_codes.h"
#include "core/scan_codes.h"
#include "core/windows_scan_codes.h"

namespace vpe {
namespace {

bool IsMouseButton(std::string_view name) { return name.ends_with("Mouse"); }

TEST(WindowsScanCodes, EveryKeyOfTheKeyTableHasExactlyOneScanCode)
{
    std::set<int> seen;
    for (int index = 0; index < kNotUsedIndex; ++index) {
        const int code = KeyCodeForIndex(index);
        const std::optional<int> scan = WindowsScanCodeForKeyCode(code);
        if (IsMouseButton(KeyName(code))) {
            EXPECT_FALSE(scan) << KeyName(code);
            continue;
        }
        ASSERT_TRUE(scan) << KeyName(code);
        EXPECT_EQ(KeyCodeForWindowsScanCode(*scan), code) << KeyName(code);
        EXPECT_TRUE(seen.insert(*scan).second) << KeyName(code);
    }
    EXPECT_EQ(seen.size(), 104U);
}

// Below 89, Linux numbers keys by their set 1 make codes, so the two tables must agree on every
// key Windows reports without the extended flag; Num Lock and Pause are Windows' exceptions.
TEST(WindowsScanCodes, PlainKeysAgreeWithTheLinuxTable)
{
    for (int index = 0; index < kNotUsedIndex; ++index) {
        const int code = KeyCodeForIndex(index);
        const std::optional<int> evdev = EvdevForKeyCode(code);
        const std::optional<int> scan = WindowsScanCodeForKeyCode(code);
        if (!evdev || *evdev > 88 || KeyName(code) == "Num Lock" || !scan)
            continue;
        EXPECT_EQ(*scan, *evdev) << KeyName(code);
    }
}

TEST(WindowsScanCodes, KnownCodes)
{
    struct Case {
        int scan;
        const char* name;
    };
    const Case cases[] = {
        {0x01, "Esc"},           {0x1E, "A"},
        {0x1C, "Enter"},         {0x11C, "Keypad Enter"},
        {0x1D, "Left Control"},  {0x11D, "Right Control"},
        {0x138, "Right Alt"},    {0x135, "Keypad /"},
        {0x37, "Keypad *"},      {0x137, "Print Screen"},
        {0x54, "Print Screen"},  // Alt+Print Screen
        {0x45, "Pause"},         {0x146, "Pause"},  // Control+Pause
        {0x145, "Num Lock"},     {0x46, "Scroll Lock"},
        {0x47, "Keypad 7"},      {0x147, "Home"},
        {0x14B, "Left Arrow"},   {0x153, "Delete"},
        {0x57, "F11"},           {0x58, "F12"},
        {0x15B, "Left Windows"}, {0x15C, "Right Windows"},
        {0x15D, "Apps"},
    };
    for (const Case& c : cases) {
        const std::optional<int> code = KeyCodeForWindowsScanCode(c.scan);
        ASSERT_TRUE(code) << c.name;
        EXPECT_EQ(KeyName(*code), c.name);
    }
}

TEST(WindowsScanCodes, CodesOutsideTheTableGiveNothing)
{
    for (const int scan : {-1, 0, 0x55, 0x56, 0x59, 0x101, 0x136, 0x15E, 0x1FF, 0x200, 100000})
        EXPECT_FALSE(KeyCodeForWindowsScanCode(scan)) << scan;
    for (const int code : {-1, 0, 100, 232, 233, 234, 235, 256})
        EXPECT_FALSE(WindowsScanCodeForKeyCode(code)) << code;
}

}  // namespace
}  // namespace vpe
