// SPDX-License-Identifier: MIT
#include "core/control_texts.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "core/config_describe.h"

namespace vpe {
namespace {

TEST(ControlNames, SayTheRowTheControlIsIn)
{
    EXPECT_EQ(RowBoxName(6, RowBox::Repeat), "Input7 Repeat");
    EXPECT_EQ(RowBoxName(6, RowBox::Control), "Input7 Control");
    EXPECT_EQ(RowBoxName(45, RowBox::Shift), "Rotary 5B Shift");
    EXPECT_EQ(RowKeyName(6, 4), "Input7 key: A");
    EXPECT_EQ(RowKeyName(0, 0), "Input1 key: Not Used");
    EXPECT_EQ(RowLabelName("Input7", "P1 Up"), "Input7 label: P1 Up");
    EXPECT_EQ(RowLabelName("Rotary 1A", ""), "Rotary 1A label: none");
}

// Keys spoken as people say them: one ampersand, and a mouse button never taken for a letter.
TEST(ControlNames, KeysAreSpokenByTheirNames)
{
    EXPECT_EQ(RowKeyName(2, 36), "Input3 key: 7");
    EXPECT_EQ(RowKeyName(2, 95), "Input3 key: Keypad 7");
    EXPECT_EQ(RowKeyName(2, 232), "Input3 key: Left Mouse Button");
    EXPECT_EQ(RowKeyName(2, 15), "Input3 key: L");
    EXPECT_EQ(SpokenKeyName(234), "Right Mouse Button");
    EXPECT_EQ(SpokenKeyName(70), "Print Screen");
}

// A key of the number row or punctuation is heard as the character it types, not "!1" or "%5".
TEST(ControlNames, TwoCharacterKeysAreSpokenByWhatTheyType)
{
    const std::vector<std::pair<int, std::string>> cases{{30, "1"},  {34, "5"}, {39, "0"}, {45, "-"}, {46, "="},
                                                         {49, "\\"}, {52, "'"}, {53, "`"}, {56, "/"}};
    for (const auto& [code, spoken] : cases)
        EXPECT_EQ(SpokenKeyName(code), spoken) << "code " << code;
    EXPECT_EQ(RowKeyName(0, 34), "Input1 key: 5");
}

TEST(ControlHelp, InputBoxesSayThatRepeatAndModifiersExcludeEachOther)
{
    const std::string repeat = RowBoxHelp(6, RowBox::Repeat);
    for (const char* modifier : {"Control", "Alt", "Shift"}) {
        EXPECT_NE(repeat.find(modifier), std::string::npos) << repeat;
        const RowBox box = modifier[0] == 'C' ? RowBox::Control : modifier[0] == 'A' ? RowBox::Alt : RowBox::Shift;
        const std::string help = RowBoxHelp(6, box);
        EXPECT_NE(help.find(modifier), std::string::npos) << help;
        EXPECT_NE(help.find("clears Repeat"), std::string::npos) << help;
    }
}

// Rotary rows have no interlock; their Repeat box is greyed out for good, and says why.
TEST(ControlHelp, RotaryRowsHaveNoInterlock)
{
    EXPECT_EQ(RowBoxHelp(40, RowBox::Alt).find("Repeat"), std::string::npos);
    EXPECT_NE(RowBoxHelp(40, RowBox::Repeat).find("cannot be changed"), std::string::npos);
}

TEST(ControlHelp, TrackballOptionsSayWhyTheyGreyOut)
{
    for (int option = 0; option < 3; ++option) {
        const std::string help = OptionHelp(option);
        EXPECT_NE(help.find("Rotary-5 on AUX"), std::string::npos) << help;
        EXPECT_NE(help.find("Relay-8 on AUX"), std::string::npos) << help;
    }
    for (int option = 3; option < 5; ++option)
        EXPECT_NE(OptionHelp(option).find("Greys out the trackball options"), std::string::npos) << option;
    EXPECT_EQ(OptionHelp(5), "");
}

}  // namespace
}  // namespace vpe
