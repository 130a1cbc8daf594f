// SPDX-License-Identifier: MIT
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/sim/describe.h"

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

// The line of the table that starts with `label` followed by spaces.
std::string EntryLine(const std::string& text, const std::string& label)
{
    for (const auto& line : Lines(text))
        if (line.rfind(label + " ", 0) == 0)
            return line;
    return "";
}

// Words of a line, so the test does not pin the column widths.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

TEST(DescribeConfig, EveryEntryAndOptionHasOneLine)
{
    const std::string text = DescribeConfig(DefaultImage());
    for (int e = 0; e < kEntryCount; ++e)
        EXPECT_EQ(Words(EntryLine(text, EntryLabel(e))).size(), EntryLabel(e)[0] == 'R' ? 6u : 5u)
            << EntryLabel(e);  // "Rotary 1A" is two words; then "Not Used", "-", "no"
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
    auto words = Words(EntryLine(DescribeConfig(image), EntryLabel(c.entry)));
    const std::size_t labelWords = Words(EntryLabel(c.entry)).size();
    ASSERT_GE(words.size(), labelWords);
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(labelWords));
    EXPECT_EQ(words, c.words);
}

INSTANTIATE_TEST_SUITE_P(, DescribeEntry, ::testing::Values(
    EntryCase{"NotUsed", 0, kNoRepeat, 0, {"Not", "Used", "-", "no"}},
    EntryCase{"RepeatingLetter", 1, 0, 4, {"A", "-", "yes"}},
    EntryCase{"AllModifiers", 35, kCtrl | kShift | kAlt | kNoRepeat, 58, {"F1", "Ctrl+Shift+Alt", "no"}},
    EntryCase{"AltOnly", 2, kAlt | kNoRepeat, 44, {"Space", "Alt", "no"}},
    EntryCase{"AmpersandShownOnce", 3, kShift | kNoRepeat, 36, {"&7", "Shift", "no"}},
    EntryCase{"UnknownCode", 4, kNoRepeat, 200, {"code", "200", "-", "no"}},
    EntryCase{"MouseButtonOnRotary", 45, kNoRepeat, 232, {"Left", "Mouse", "-", "no"}},
    EntryCase{"FirstRotary", 36, kCtrl | kNoRepeat, 80, {"Left", "Arrow", "Ctrl", "no"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(DescribeConfig, EachOptionBitTurnsOnItsOwnCaption)
{
    const std::vector<std::pair<std::uint8_t, std::string>> options{
        {kReverseX, "Reverse X Axis"}, {kReverseY, "Reverse Y Axis"}, {kActiveHigh, "Active High"},
        {kRotary5OnAux, "Rotary-5 on AUX"}, {kRelay8OnAux, "Relay-8 on AUX"}};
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
