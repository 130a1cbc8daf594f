// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/config_diff.h"

namespace vpe {
namespace {

struct DiffCase {
    const char* name;
    std::function<void(ConfigImage&)> change;  // applied to the right-hand image
    std::vector<std::string> expected;
    friend void PrintTo(const DiffCase& row, std::ostream* out) { *out << row.name; }
};

std::vector<DiffCase> Cases()
{
    return {
        {"equal", [](ConfigImage&) {}, {}},
        {"tag_only", [](ConfigImage& i) { i[0] = 0; }, {}},
        {"input_key",
         [](ConfigImage& i) { i[KeyOffset(2)] = 5; },
         {"Input3: Up Arrow, no modifiers, repeat -> B, no modifiers, repeat"}},
        {"input_modifiers_and_repeat",
         [](ConfigImage& i) { i[FlagsOffset(2)] = kCtrl | kShift | kAlt | kNoRepeat; },
         {"Input3: Up Arrow, no modifiers, repeat -> Up Arrow, Control+Shift+Alt, no repeat"}},
        {"rotary_stray_flag_bits",
         [](ConfigImage& i) { i[FlagsOffset(45)] = 0x48; },
         {"Rotary 5B: &7, Alt, no repeat -> &7, no modifiers, no repeat, extra flag bits 0x40"}},
        {"unknown_code",
         [](ConfigImage& i) { i[KeyOffset(36)] = 100; },
         {"Rotary 1A: Left Mouse, no modifiers, repeat -> code 100, no modifiers, repeat"}},
        {"one_option", [](ConfigImage& i) { i[kOptionsOffset] ^= kActiveHigh; }, {"Active High: off -> on"}},
        {"stray_option_bits", [](ConfigImage& i) { i[kOptionsOffset] |= 0xC0; }, {"Extra option bits: 0x00 -> 0xC0"}},
        {"several_in_order",
         [](ConfigImage& i) {
             i[kOptionsOffset] = kReverseY | kRelay8OnAux;
             i[KeyOffset(37)] = 0;
             i[KeyOffset(0)] = 0;
         },
         {"Input1: Esc, no modifiers, repeat -> Not Used, no modifiers, repeat",
          "Rotary 1B: Right Mouse, Control, repeat -> Not Used, Control, repeat", "Reverse X Axis: on -> off",
          "Relay-8 on AUX: off -> on"}},
    };
}

// Named assignments in the places the cases touch, so the texts are worth reading.
ConfigImage Left()
{
    ConfigImage image = DefaultImage();
    image[FlagsOffset(0)] = 0;
    image[KeyOffset(0)] = 41;
    image[FlagsOffset(2)] = 0;
    image[KeyOffset(2)] = 82;
    image[FlagsOffset(36)] = 0;
    image[KeyOffset(36)] = 232;
    image[FlagsOffset(37)] = kCtrl;
    image[KeyOffset(37)] = 234;
    image[FlagsOffset(45)] = kAlt | kNoRepeat;
    image[KeyOffset(45)] = 36;
    image[kOptionsOffset] = kReverseX | kReverseY;
    return image;
}

class ImageDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(ImageDiff, ListsEachDifferingEntryAndOptionOnce)
{
    const ConfigImage left = Left();
    ConfigImage right = left;
    GetParam().change(right);
    std::vector<std::string> texts;
    for (const ConfigDifference& difference : DiffImages(left, right))
        texts.push_back(difference.Text());
    EXPECT_EQ(texts, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, ImageDiff, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ImageDiffDetails, TellsKindAndIndexForCallersThatMarkControls)
{
    ConfigImage right = Left();
    right[FlagsOffset(40)] = 0;
    right[kOptionsOffset] ^= kRotary5OnAux | 0x20;
    const auto differences = DiffImages(Left(), right);
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_EQ(differences[0].kind, ConfigDifference::Kind::Entry);
    EXPECT_EQ(differences[0].index, 40);
    EXPECT_EQ(differences[0].item, "Rotary 3A");
    EXPECT_EQ(differences[1].kind, ConfigDifference::Kind::Option);
    EXPECT_EQ(differences[1].index, 3);
    EXPECT_EQ(differences[2].kind, ConfigDifference::Kind::ExtraOptionBits);
}

}  // namespace
}  // namespace vpe
