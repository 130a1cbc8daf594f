// SPDX-License-Identifier: MIT
#include "core/key_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace vpe {
namespace {

TEST(KeyCodes, NamesOfTellingCodes)
{
    const std::pair<int, std::string_view> cases[] = {{0, "Not Used"},
                                                      {41, "Esc"},
                                                      {225, "Left Shift"},
                                                      {232, "Left Mouse"},
                                                      {36, "&&7"},
                                                      {52, "\" '"},
                                                      {49, "|\\"},
                                                      {53, "~`"},
                                                      {70, "Print Screen"},
                                                      {88, "Keypad Enter"},
                                                      {79, "Right Arrow"},
                                                      {234, "Right Mouse"},
                                                      {101, "Apps"},
                                                      {50, ""},
                                                      {100, ""},
                                                      {102, ""},
                                                      {255, ""},
                                                      {-1, ""},
                                                      {1, ""},
                                                      {3, ""},
                                                      {235, ""},
                                                      {1000, ""}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ(KeyName(code), name) << code;
    EXPECT_EQ(KeyName(52).size(), 3u);
}

TEST(KeyCodes, VocabularyIsExactlyTheListedUsages)
{
    std::set<int> named;
    for (int code = 0; code < 256; ++code)
        if (!KeyName(code).empty())
            named.insert(code);
    std::set<int> expected{0, 101, 232, 233, 234};
    for (int c = 4; c <= 49; ++c)
        expected.insert(c);
    for (int c = 51; c <= 99; ++c)
        expected.insert(c);
    for (int c = 224; c <= 231; ++c)
        expected.insert(c);
    EXPECT_EQ(named, expected);
}

TEST(KeyCodes, EveryDialogKeyPicksANamedCodeExceptCancel)
{
    std::set<int> codes;
    for (int i = 0; i < kCancelIndex; ++i) {
        const int code = KeyCodeForIndex(i);
        EXPECT_FALSE(KeyName(code).empty()) << i;
        EXPECT_FALSE(KeyCap(i).empty()) << i;
        EXPECT_EQ(DialogIndexForCode(code), i);
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 108u);
    EXPECT_EQ(KeyCodeForIndex(kNotUsedIndex), 0);
    EXPECT_EQ(KeyCodeForIndex(kCancelIndex), -1);
    EXPECT_EQ(KeyCap(kCancelIndex), "Cancel");
    EXPECT_TRUE(KeyName(KeyCodeForIndex(kCancelIndex)).empty());
}

TEST(KeyCodes, CapsAndCodesOfTellingKeys)
{
    struct Row {
        int index;
        std::string_view cap;
        int code;
    };
    const Row rows[] = {{0, "Esc", 41},  {23, "&&7", 36},   {59, "A", 4},        {101, "Rght", 79}, {41, "R", 21},
                        {106, "R", 234}, {104, "L", 232},   {102, "0", 98},      {69, "\" '", 52},  {50, "|\\", 49},
                        {16, "~`", 53},  {94, "Space", 44}, {107, "Not Used", 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(KeyCap(r.index), r.cap) << r.index;
        EXPECT_EQ(KeyCodeForIndex(r.index), r.code) << r.index;
    }
}

}  // namespace
}  // namespace vpe
