// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "assigned_image.h"
#include "core/input_tester.h"

namespace vpe {
namespace {

using PressMatching = test::AssignedImage;

TEST_F(PressMatching, SameKeyAndModifiersMatchRepeatDoesNotMatter)
{
    Assign(6, 4, kNoRepeat);  // Input7: A
    Assign(8, 4, 0);  // Input9: A, repeating
    Assign(2, 4, kCtrl | kNoRepeat);  // Input3: Control+A
    const PressMatch match = MatchPress(image, {4, 0});
    EXPECT_EQ(match.entries, (std::vector<int>{6, 8}));
    ASSERT_EQ(match.near.size(), 1U);
    EXPECT_EQ(match.near[0].entry, 2);
    EXPECT_EQ(match.near[0].modifiers, kCtrl);
}

TEST_F(PressMatching, RotaryEntriesCountOnlyWhileTheAuxRowsAreInUse)
{
    Assign(40, 20, kNoRepeat);  // Rotary 3A: Q
    EXPECT_TRUE(MatchPress(image, {20, 0}).entries.empty());
    image[kOptionsOffset] = kRotary5OnAux;
    EXPECT_EQ(MatchPress(image, {20, 0}).entries, (std::vector<int>{40}));
}

TEST_F(PressMatching, AModifierKeyMatchesWhateverItReportsAsHeld)
{
    Assign(0, 225, kNoRepeat);  // Input1: Left Shift
    EXPECT_EQ(MatchPress(image, {225, kShift}).entries, (std::vector<int>{0}));
}

TEST_F(PressMatching, NotUsedEntriesNeverMatch)
{
    const PressMatch match = MatchPress(image, {0, 0});
    EXPECT_TRUE(match.entries.empty());
    EXPECT_TRUE(match.near.empty());
}

TEST_F(PressMatching, ReportsNameEntriesLabelsAndTheKey)
{
    Assign(6, 4, kNoRepeat);
    Assign(8, 4, kNoRepeat);
    Assign(2, 20, kCtrl | kShift | kNoRepeat);
    labels[6] = "P1 Up";
    struct Case {
        PressedKey press;
        const char* text;
    };
    const Case cases[] = {
        {{4, 0}, "Input7 \u2014 P1 Up, Input9 \u2014 A"},
        {{20, kCtrl | kShift}, "Input3 \u2014 Control+Shift+Q"},
        {{20, 0}, "Q \u2014 no input sends this key with these modifiers; Input3 sends Control+Shift+Q"},
        {{5, kAlt}, "Alt+B \u2014 no input sends this key"},
        {{224, kCtrl}, "Left Control \u2014 no input sends this key"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PressReport(c.press, MatchPress(image, c.press), labels), c.text);
}

}  // namespace
}  // namespace vpe
