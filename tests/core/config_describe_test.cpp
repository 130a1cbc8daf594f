// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/config_describe.h"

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

// The line of the table that starts with `label` followed by spaces.
std::string EntryLine(const std::string& text, const std::string& label) { return LineStarting(text, label + " "); }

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
    EXPECT_EQ(DescribeStrayBits(image),
              (std::vector<std::string>{"Input4: extra flag bits 0x10", "Rotary 3A: extra flag bits 0xF0",
                                        "Extra option bits: 0xE0"}));
}

TEST(DescribeAssignment, ReadsAsAPersonSaysIt)
{
    EXPECT_EQ(DescribeAssignment(kCtrl | kAlt | kNoRepeat, 36), "&7, Control+Alt, no repeat");
    EXPECT_EQ(DescribeAssignment(0, 52), "\" ', no modifiers, repeat");
    EXPECT_EQ(DescribeAssignment(0xF0, 3), "code 3, no modifiers, repeat, extra flag bits 0xF0");
}

TEST(DescribeConfig, EveryEntryAndOptionHasOneLine)
{
    const std::string text = DescribeConfig(DefaultImage());
    for (int e = 0; e < kEntryCount; ++e)
        EXPECT_EQ(Words(EntryLine(text, EntryName(e))).size(), EntryName(e)[0] == 'R' ? 6u : 5u)
            << EntryName(e);  // "Rotary 1A" is two words; then "Not Used", "-", "no"
    for (const char* caption : {"Reverse X Axis", "Reverse Y Axis", "Active High", "Rotary-5 on AUX", "Relay-8 on AUX"})
        EXPECT_NE(EntryLine(text, caption), "") << caption;
    EXPECT_EQ(EntryLine(text, "Input1").find("Input10"), std::string::npos);
}

struct EntryCase {
    const char* name;
    int entry;
    std::uint8_t flags;
    std::uint8_t code;
    std::vector<std::string> words;  // after the label
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class DescribeEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(DescribeEntry, ShowsKeyModifiersAndRepeat)
{
    const EntryCase& c = GetParam();
    ConfigImage image = DefaultImage();
    image[FlagsOffset(c.entry)] = c.flags;
    image[KeyOffset(c.entry)] = c.code;
    auto words = Words(EntryLine(DescribeConfig(image), EntryName(c.entry)));
    const std::size_t labelWords = Words(EntryName(c.entry)).size();
    ASSERT_GE(words.size(), labelWords);
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(labelWords));
    EXPECT_EQ(words, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    , DescribeEntry,
    ::testing::Values(EntryCase{"NotUsed", 0, kNoRepeat, 0, {"Not", "Used", "-", "no"}},
                      EntryCase{"RepeatingLetter", 1, 0, 4, {"A", "-", "yes"}},
                      EntryCase{
                          "AllModifiers", 35, kCtrl | kShift | kAlt | kNoRepeat, 58, {"F1", "Ctrl+Shift+Alt", "no"}},
                      EntryCase{"AltOnly", 2, kAlt | kNoRepeat, 44, {"Space", "Alt", "no"}},
                      EntryCase{"AmpersandShownOnce", 3, kShift | kNoRepeat, 36, {"&7", "Shift", "no"}},
                      EntryCase{"UnknownCode", 4, kNoRepeat, 200, {"code", "200", "-", "no"}},
                      EntryCase{"MouseButtonOnRotary", 45, kNoRepeat, 232, {"Left", "Mouse", "-", "no"}},
                      EntryCase{"FirstRotary", 36, kCtrl | kNoRepeat, 80, {"Left", "Arrow", "Ctrl", "no"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(DescribeConfig, EachOptionBitTurnsOnItsOwnCaption)
{
    const std::vector<std::pair<std::uint8_t, std::string>> options{{kReverseX, "Reverse X Axis"},
                                                                    {kReverseY, "Reverse Y Axis"},
                                                                    {kActiveHigh, "Active High"},
                                                                    {kRotary5OnAux, "Rotary-5 on AUX"},
                                                                    {kRelay8OnAux, "Relay-8 on AUX"}};
    for (const auto& [bit, caption] : options) {
        ConfigImage image = DefaultImage();
        image[kOptionsOffset] = bit;
        const std::string text = DescribeConfig(image);
        for (const auto& [otherBit, otherCaption] : options)
            EXPECT_EQ(Words(EntryLine(text, otherCaption)).back(), otherBit == bit ? "on" : "off")
                << caption << " set, looking at " << otherCaption;
    }
}

}  // namespace
}  // namespace vpe
