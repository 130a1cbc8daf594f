// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tool/config_describe.h"

namespace vpe {
namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The first line starting with `prefix`, or empty.
std::string LineStarting(const std::string& text, const std::string& prefix)
{
    for (const auto& line : Lines(text))
        if (line.starts_with(prefix))
            return line;
    return "";
}

EarlierFormat SampleEarlier(std::uint8_t reverse)
{
    EarlierFormat earlier;
    for (std::size_t e = 0; e < kInputCount; ++e) {
        earlier.flags[e] = kNoRepeat;
        earlier.keys[e] = 0;
    }
    earlier.flags[0] = kCtrl | kNoRepeat;
    earlier.keys[0] = 4;
    earlier.flags[35] = 0;
    earlier.keys[35] = 36;
    earlier.reverse = reverse;
    return earlier;
}

TEST(DescribeEarlier, ShowsTheInputsAndOnlyTheReverseOptions)
{
    const std::string text = DescribeEarlier(SampleEarlier(2));
    int inputs = 0;
    for (const auto& line : Lines(text))
        inputs += line.starts_with("Input") ? 1 : 0;
    EXPECT_EQ(inputs, 36);
    EXPECT_EQ(LineStarting(text, "Rotary"), "");
    EXPECT_EQ(LineStarting(text, "Active High"), "");
    EXPECT_EQ(LineStarting(text, "Relay-8"), "");
    EXPECT_EQ(Words(LineStarting(text, "Input1 ")), (std::vector<std::string>{"Input1", "A", "Ctrl", "no"}));
    EXPECT_EQ(Words(LineStarting(text, "Input36 ")), (std::vector<std::string>{"Input36", "&7", "-", "yes"}));
    EXPECT_EQ(Words(LineStarting(text, "Reverse X Axis")).back(), "off");
    EXPECT_EQ(Words(LineStarting(text, "Reverse Y Axis")).back(), "on");
}

TEST(DescribeEarlier, AReverseValueBeyondThreeIsShownAsUnknown)
{
    const std::string text = DescribeEarlier(SampleEarlier(7));
    EXPECT_EQ(LineStarting(text, "Reverse X"), "");
    EXPECT_EQ(LineStarting(text, "Reverse Y"), "");
    EXPECT_EQ(LineStarting(text, "Reverse options"), "Reverse options: unknown value 7");
}

TEST(DescribeStrayBits, NamesOnlyBitsTheEditorNeverSets)
{
    EXPECT_TRUE(DescribeStrayBits(DefaultImage()).empty());
    ConfigImage image = DefaultImage();
    image[FlagsOffset(0)] = 15;
    image[FlagsOffset(3)] = 0x18;
    image[FlagsOffset(40)] = 0xFF;
    image[kOptionsOffset] = 0xFF;
    EXPECT_EQ(DescribeStrayBits(image), (std::vector<std::string>{"Input4: extra flag bits 0x10",
                                                                   "Rotary 3A: extra flag bits 0xF0",
                                                                   "Extra option bits: 0xE0"}));
}

TEST(DescribeAssignment, ReadsAsAPersonSaysIt)
{
    EXPECT_EQ(DescribeAssignment(kCtrl | kAlt | kNoRepeat, 36), "&7, Control+Alt, no repeat");
    EXPECT_EQ(DescribeAssignment(0, 52), "\" ', no modifiers, repeat");
    EXPECT_EQ(DescribeAssignment(0xF0, 3), "code 3, no modifiers, repeat, extra flag bits 0xF0");
}

}  // namespace
}  // namespace vpe
