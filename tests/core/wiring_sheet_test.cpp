// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "assigned_image.h"
#include "core/wiring_sheet.h"

namespace vpe {
namespace {

using WiringSheetTest = test::AssignedImage;

TEST_F(WiringSheetTest, RowsForEntriesThatSendAKeyOrCarryALabel)
{
    Assign(0, 82, kNoRepeat);  // Input1: Up Arrow
    Assign(6, 4, kCtrl | kAlt | kNoRepeat);  // Input7: Control+Alt+A
    Assign(10, 232, 0);  // Input11: left mouse, repeating
    labels[0] = "P1 Up";
    labels[20] = "Spare switch";  // wired but sends nothing yet
    const WiringSheet sheet = MakeWiringSheet(image, labels, "cab.VPE", "2026-12-15");
    ASSERT_EQ(sheet.rows.size(), 4U);
    EXPECT_EQ(sheet.rows[0].entry, "Input1");
    EXPECT_EQ(sheet.rows[0].label, "P1 Up");
    EXPECT_EQ(sheet.rows[0].key, "Up Arrow");
    EXPECT_EQ(sheet.rows[0].modifiers, "");
    EXPECT_EQ(sheet.rows[0].repeat, "no");
    EXPECT_EQ(sheet.rows[1].modifiers, "Control+Alt");
    EXPECT_EQ(sheet.rows[2].key, "Left Mouse");
    EXPECT_EQ(sheet.rows[2].repeat, "yes");
    EXPECT_EQ(sheet.rows[3].entry, "Input21");
    EXPECT_EQ(sheet.rows[3].key, "Not Used");
    EXPECT_EQ(sheet.file, "cab.VPE");
    EXPECT_EQ(sheet.date, "2026-12-15");
}

TEST_F(WiringSheetTest, UnusedEntriesAreListedAsRanges)
{
    struct Case {
        std::vector<int> used;
        bool rotaryOn;
        const char* unused;
    };
    const Case cases[] = {
        {{}, false, "Input1\u2013Input36, Rotary 1A\u2013Rotary 5B"},
        {{0, 2, 3, 4, 35}, false, "Input2, Input6\u2013Input35, Rotary 1A\u2013Rotary 5B"},
        {{1, 3}, false, "Input1, Input3, Input5\u2013Input36, Rotary 1A\u2013Rotary 5B"},
        {{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 38},
         true,
         "Input36, Rotary 1B, Rotary 2B\u2013Rotary 5B"},
        {{34, 35}, false, "Input1\u2013Input34, Rotary 1A\u2013Rotary 5B"},
    };
    for (const Case& c : cases) {
        image = DefaultImage();
        for (const int entry : c.used)
            Assign(entry, 4, kNoRepeat);
        if (c.rotaryOn)
            image[kOptionsOffset] = kRotary5OnAux;
        EXPECT_EQ(MakeWiringSheet(image, labels, "", "").unused, c.unused);
    }
}

TEST_F(WiringSheetTest, RotaryEntriesAreInUseOnlyWhileTheAuxRowsAre)
{
    Assign(36, 20, kNoRepeat);
    EXPECT_TRUE(MakeWiringSheet(image, labels, "", "").rows.empty());
    image[kOptionsOffset] = kRotary5OnAux;
    const WiringSheet sheet = MakeWiringSheet(image, labels, "", "");
    ASSERT_EQ(sheet.rows.size(), 1U);
    EXPECT_EQ(sheet.rows[0].entry, "Rotary 1A");
}

TEST_F(WiringSheetTest, OptionsAndAnUnsavedDocument)
{
    image[kOptionsOffset] = kReverseY | kRelay8OnAux;
    const WiringSheet sheet = MakeWiringSheet(image, labels, "", "");
    EXPECT_EQ(sheet.file, "(unsaved)");
    const std::vector<std::pair<std::string, std::string>> expected{{"Reverse X Axis", "off"},
                                                                    {"Reverse Y Axis", "on"},
                                                                    {"Active High", "off"},
                                                                    {"Rotary-5 on AUX", "off"},
                                                                    {"Relay-8 on AUX", "on"}};
    EXPECT_EQ(sheet.options, expected);
}

// A sheet printed from changes not yet saved must not pass for the file's own.
TEST_F(WiringSheetTest, ChangesSinceSavedAreMarked)
{
    EXPECT_EQ(MakeWiringSheet(image, labels, "cab.json", "", true).file, "cab.json (changed since saved)");
    EXPECT_EQ(MakeWiringSheet(image, labels, "cab.json", "", false).file, "cab.json");
    EXPECT_EQ(MakeWiringSheet(image, labels, "", "", true).file, "(unsaved)");
}

}  // namespace
}  // namespace vpe
