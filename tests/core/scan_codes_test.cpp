// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "core/key_codes.h"
#include "core/scan_codes.h"

namespace vpe {
namespace {

TEST(ScanCodes, EveryKeyAndButtonOfTheKeyTableHasExactlyOneEvdevCode)
{
    std::set<int> evdevSeen;
    for (int index = 0; index < kNotUsedIndex; ++index) {
        const int code = KeyCodeForIndex(index);
        const std::optional<int> evdev = EvdevForKeyCode(code);
        ASSERT_TRUE(evdev) << KeyName(code);
        EXPECT_EQ(KeyCodeForEvdev(*evdev), code) << KeyName(code);
        EXPECT_TRUE(evdevSeen.insert(*evdev).second) << KeyName(code);
    }
}

TEST(ScanCodes, KnownCodesFromTheKernelTable)
{
    struct Case {
        int evdev;
        const char* name;
    };
    // A few from each block of linux/input-event-codes.h, spelled as the key table names them.
    const Case cases[] = {{1, "Esc"},
                          {30, "A"},
                          {28, "Enter"},
                          {96, "Keypad Enter"},
                          {99, "Print Screen"},
                          {119, "Pause"},
                          {125, "Left Windows"},
                          {127, "Apps"},
                          {0x110, "Left Mouse"},
                          {0x111, "Right Mouse"},
                          {0x112, "Middle Mouse"}};
    for (const Case& c : cases) {
        const std::optional<int> code = KeyCodeForEvdev(c.evdev);
        ASSERT_TRUE(code) << c.name;
        EXPECT_EQ(KeyName(*code), c.name);
    }
}

TEST(ScanCodes, CodesOutsideTheTableGiveNothing)
{
    for (const int evdev : {-1, 0, 84, 85, 86, 113, 0x113, 100000})
        EXPECT_FALSE(KeyCodeForEvdev(evdev)) << evdev;
    for (const int code : {-1, 0, 100, 235, 256})
        EXPECT_FALSE(EvdevForKeyCode(code)) << code;
}

}  // namespace
}  // namespace vpe
