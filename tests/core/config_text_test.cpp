// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/board_options.h"
#include "core/config_file.h"
#include "core/config_text.h"

namespace vpe {
namespace {

std::string Describe(const ConfigImage& image)
{
    std::string text;
    for (const std::uint8_t byte : image)
        text += std::to_string(byte) + ' ';
    return text;
}

struct ImageCase {
    const char* name;
    ConfigImage image;
    friend void PrintTo(const ImageCase& row, std::ostream* out) { *out << row.name; }
};

// Every flags byte 0..255 and every key code 0..255 turns up in one of the patterns.
ConfigImage Pattern(int k, std::uint8_t options)
{
    ConfigImage image = DefaultImage();
    for (int e = 0; e < kEntryCount; ++e) {
        image[FlagsOffset(e)] = static_cast<std::uint8_t>((k * kEntryCount + e) % 256);
        image[KeyOffset(e)] = static_cast<std::uint8_t>((255 - k * kEntryCount - e + 512) % 256);
    }
    image[kOptionsOffset] = options;
    return image;
}

ConfigImage WithEntry(int entry, std::uint8_t flags, std::uint8_t key, std::uint8_t options = 0)
{
    ConfigImage image = DefaultImage();
    image[FlagsOffset(entry)] = flags;
    image[KeyOffset(entry)] = key;
    image[kOptionsOffset] = options;
    return image;
}

std::vector<ImageCase> RoundTripCases()
{
    std::vector<ImageCase> cases{
        {"default", DefaultImage()},
        {"options_224", WithEntry(0, 8, 0, 224)},
        {"options_31", WithEntry(0, 8, 0, 31)},
        {"options_255", WithEntry(0, 8, 0, 255)},
        {"ampersand_seven", WithEntry(3, 13, 36)},
        {"quote_key", WithEntry(4, 0, 52)},
        {"bar_backslash_key", WithEntry(5, 0, 49)},
        {"grave_key", WithEntry(6, 0, 53)},
        {"code_50", WithEntry(7, 8, 50)},
        {"code_100", WithEntry(36, 0, 100)},
        {"code_255", WithEntry(45, 255, 255)},
        {"aux_flags_high_bits", WithEntry(40, 0xF7, 232)},
    };
    const std::uint8_t options[] = {0, 31, 224, 255, 0x55, 0xAA};
    static const char* const names[] = {"pattern0", "pattern1", "pattern2", "pattern3", "pattern4", "pattern5"};
    for (int k = 0; k < 6; ++k)
        cases.push_back({names[k], Pattern(k, options[k])});
    return cases;
}

class TextRoundTrip : public ::testing::TestWithParam<ImageCase> {};

TEST_P(TextRoundTrip, ImportOfExportGivesBackEveryByte)
{
    const ConfigImage& image = GetParam().image;
    const ImportResult result = ImportConfigText(ExportConfigText(image));
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(Describe(*result), Describe(image));
}

TEST_P(TextRoundTrip, FileBytesSurviveTheTextForm)
{
    const FileBytes file = EncodeConfigFile(GetParam().image);
    const DecodedFile decoded = DecodeConfigFile(file);
    ASSERT_TRUE(std::holds_alternative<ConfigImage>(decoded));
    const ImportResult result = ImportConfigText(ExportConfigText(std::get<ConfigImage>(decoded)));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(EncodeConfigFile(*result), file);
}

INSTANTIATE_TEST_SUITE_P(, TextRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// The line of the export that holds `needle`, or empty.
std::string LineWith(const std::string& text, const std::string& needle)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        if (line.find(needle) != std::string::npos)
            return line;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return "";
}

TEST(TextExport, WritesNamesModifiersAndInverseRepeat)
{
    ConfigImage image = DefaultImage();
    image[FlagsOffset(0)] = kCtrl | kAlt | kNoRepeat;
    image[KeyOffset(0)] = 36;
    image[FlagsOffset(1)] = 0;
    image[KeyOffset(1)] = 82;
    image[FlagsOffset(2)] = 0x38;
    image[KeyOffset(2)] = 50;
    image[FlagsOffset(36)] = kShift;
    image[KeyOffset(36)] = 52;
    const std::string text = ExportConfigText(image);
    EXPECT_EQ(LineWith(text, "\"input\": 1,"),
              R"(    {"input": 1, "key": "&7", "modifiers": ["Control", "Alt"], "repeat": false},)");
    EXPECT_EQ(LineWith(text, "\"input\": 2,"),
              R"(    {"input": 2, "key": "Up Arrow", "modifiers": [], "repeat": true},)");
    EXPECT_EQ(LineWith(text, "\"input\": 3,"),
              R"(    {"input": 3, "key": 50, "modifiers": [], "repeat": false, "extra_bits": 48},)");
    EXPECT_EQ(LineWith(text, "Rotary 1A"),
              R"(    {"entry": "Rotary 1A", "key": "\" '", "modifiers": ["Shift"], "repeat": true},)");
    EXPECT_EQ(LineWith(text, "Rotary 5B"),
              R"(    {"entry": "Rotary 5B", "key": "Not Used", "modifiers": [], "repeat": false})");
}

TEST(TextExport, OptionsAreNamedAndStrayBitsKept)
{
    ConfigImage image = DefaultImage();
    image[kOptionsOffset] = kReverseY | kRotary5OnAux | 0xA0;
    const std::string text = ExportConfigText(image);
    EXPECT_EQ(LineWith(text, "Reverse X Axis"), R"(    "Reverse X Axis": false,)");
    EXPECT_EQ(LineWith(text, "Reverse Y Axis"), R"(    "Reverse Y Axis": true,)");
    EXPECT_EQ(LineWith(text, "Rotary-5 on AUX"), R"(    "Rotary-5 on AUX": true,)");
    EXPECT_EQ(LineWith(text, "Relay-8 on AUX"), R"(    "Relay-8 on AUX": false,)");
    EXPECT_EQ(LineWith(text, "extra_bits"), R"(    "extra_bits": 160)");
    EXPECT_EQ(LineWith(ExportConfigText(DefaultImage()), "extra_bits"), "");
}

// A text written before an option was added lacks its member: the option reads as off, and
// everything else as written.
TEST(TextImport, AnOptionTheTextLacksReadsAsOff)
{
    ConfigImage image = DefaultImage();
    image[kOptionsOffset] = kKnownOptionBits;
    const std::string full = ExportConfigText(image);
    for (const BoardOption& option : kBoardOptions) {
        std::string text = full;
        const std::size_t at = text.find("\"" + std::string(option.textName) + "\": true");
        ASSERT_NE(at, std::string::npos) << option.textName;
        const std::size_t start = text.rfind('\n', at) + 1;
        const std::size_t end = text.find('\n', at);
        const bool lastMember = text[end - 1] != ',';
        text.erase(start, end + 1 - start);
        if (lastMember)
            text.erase(start - 2, 1);  // the comma before it

        const ImportResult read = ImportConfigText(text);
        ASSERT_TRUE(read.has_value()) << option.textName << ": " << read.error().message;
        ConfigImage expected = image;
        expected[kOptionsOffset] = kKnownOptionBits & ~option.bit;
        EXPECT_EQ(Describe(*read), Describe(expected)) << option.textName;
    }
}

struct NameCase {
    const char* name;
    int code;  // -1: not a key name
    friend void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }
};

class KeyNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNames, ResolveToTheirCode)
{
    const auto code = KeyCodeForName(GetParam().name);
    if (GetParam().code < 0) {
        EXPECT_FALSE(code.has_value());
        return;
    }
    EXPECT_EQ(code, std::optional<std::uint8_t>(static_cast<std::uint8_t>(GetParam().code)));
}

INSTANTIATE_TEST_SUITE_P(, KeyNames,
                         ::testing::Values(NameCase{"&7", 36}, NameCase{"&&7", 36}, NameCase{"Up Arrow", 82},
                                           NameCase{"up arrow", 82}, NameCase{"KEYPAD ENTER", 88},
                                           NameCase{"Not Used", 0}, NameCase{"\" '", 52}, NameCase{"|\\", 49},
                                           NameCase{"Left Mouse", 232}, NameCase{"Cancel", -1}, NameCase{"", -1},
                                           NameCase{"Up  Arrow", -1}, NameCase{"7", -1}, NameCase{"&&&7", -1}));

TEST(TextImport, AcceptsAnyOrderCommentsNumbersAndEitherAmpersandSpelling)
{
    std::string text = R"({
  // hand-written: inputs in reverse order, members shuffled
  "options": {"Relay-8 on AUX": true, "Reverse X Axis": false, "Reverse Y Axis": false,
              "Active High": true, "Rotary-5 on AUX": false},
  "rotary": [)";
    for (int e = kEntryCount - 1; e >= kInputCount; --e)
        text += std::string(R"({"repeat": true, "modifiers": [], "key": 0, "entry": ")") + EntryName(e) + "\"}" +
                (e > kInputCount ? "," : "");
    text += "],\n  /* all inputs */ \"inputs\": [";
    for (int n = kInputCount; n >= 1; --n)
        text += "{\"input\": " + std::to_string(n) + R"(, "key": ")" +
                (n == 1   ? "&&7"
                 : n == 2 ? "&7"
                          : "a") +
                R"(", "modifiers": ["alt", "Control"], "repeat": false})" + (n > 1 ? "," : "");
    text += "],\n  \"version\": 1, \"format\": \"velmorpe-config\"}";

    const ImportResult result = ImportConfigText(text);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    const ConfigImage& image = *result;
    EXPECT_EQ(image[0], kImageTag);
    EXPECT_EQ(image[KeyOffset(0)], 36);
    EXPECT_EQ(image[KeyOffset(1)], 36);
    EXPECT_EQ(image[KeyOffset(35)], 4);
    EXPECT_EQ(image[FlagsOffset(35)], kCtrl | kAlt | kNoRepeat);
    EXPECT_EQ(image[FlagsOffset(45)], 0);
    EXPECT_EQ(image[kOptionsOffset], kActiveHigh | kRelay8OnAux);
}

// Labels of every kind a cabinet builder writes, on inputs and rotary entries alike.
EntryLabels SampleLabels()
{
    EntryLabels labels;
    labels[0] = "P1 Up";
    labels[6] = "Coin 1";
    labels[7] = "Big \"red\" switch \\ panel";
    labels[8] = "Gro\xC3\x9F\xC3\xA9r Knopf \xE2\x98\x85";  // 16 characters, 20 bytes
    labels[9] = std::string(40, 'x');  // the longest allowed
    for (int i = 0; i < 40; ++i)
        labels[10] += "\xE2\x98\x85";  // 40 characters, 120 bytes
    labels[36] = "Spinner left";
    labels[45] = "Rotary B, \"fast\"";
    return labels;
}

TEST(TextLabels, TravelWithTheImageAndChangeNoByteOfIt)
{
    const ConfigImage image = Pattern(2, 0xAA);
    const EntryLabels labels = SampleLabels();
    const std::string text = ExportConfigText(image, labels);
    std::string plainLine = LineWith(ExportConfigText(image), "\"input\": 1,");
    plainLine.insert(plainLine.find("\"key\""), "\"label\": \"P1 Up\", ");
    EXPECT_EQ(LineWith(text, "\"input\": 1,"), plainLine);

    const LabelledImportResult labelled = ImportLabelledConfigText(text);
    ASSERT_TRUE(labelled.has_value()) << labelled.error().message;
    EXPECT_EQ(*labelled, (LabelledConfig{image, labels}));

    // The plain import reads the same bytes, labels or not: import writes the same .VPE file.
    const ImportResult plain = ImportConfigText(text);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(EncodeConfigFile(*plain), EncodeConfigFile(image));
}

TEST(TextLabels, AnUnlabelledTextReadsWithEmptyLabels)
{
    const ConfigImage image = Pattern(1, 31);
    const std::string text = ExportConfigText(image);
    EXPECT_EQ(text.find("label"), std::string::npos);
    EXPECT_EQ(text, ExportConfigText(image, EntryLabels{}));
    const LabelledImportResult labelled = ImportLabelledConfigText(text);
    ASSERT_TRUE(labelled.has_value());
    EXPECT_EQ(*labelled, (LabelledConfig{image, EntryLabels{}}));
}

// The process in a Turkish locale, as the editor is when Qt takes the user's: there <cctype>
// lowers "I" to a dotless "i" (or leaves it), so that "i" and "I" would be different letters.
class UnderATurkishLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
#ifdef _WIN32
        if (std::setlocale(LC_ALL, "Turkish_Turkey.1254") == nullptr)
            GTEST_SKIP() << "no Turkish locale here";
#else
        ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr)
            << "no locale tr_TR.UTF-8 here: scripts/install-deps.sh builds it";
#endif
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(UnderATurkishLocale, NamesMatchInEitherCaseAsInAnyOther)
{
    for (const auto& [name, code] : std::vector<std::pair<std::string, int>>{
             {"i", 12}, {"I", 12}, {"insert", 73}, {"INSERT", 73}, {"RIGHT ARROW", 79}, {"print screen", 70}})
        EXPECT_EQ(KeyCodeForName(name), std::optional<std::uint8_t>(static_cast<std::uint8_t>(code))) << name;

    // Every entry named in capitals, every key an "i" or an "I".
    std::string text = R"({"format": "velmorpe-config", "version": 1, "options": {"Relay-8 on AUX": false,
        "Reverse X Axis": false, "Reverse Y Axis": false, "Active High": false, "Rotary-5 on AUX": false},
        "rotary": [)";
    for (int e = kInputCount; e < kEntryCount; ++e) {
        std::string entry = EntryName(e);
        for (char& c : entry)
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        text += R"({"entry": ")" + entry + R"(", "key": "I", "modifiers": [], "repeat": true})" +
                (e + 1 < kEntryCount ? "," : "");
    }
    text += R"(], "inputs": [)";
    for (int n = 1; n <= kInputCount; ++n)
        text += "{\"input\": " + std::to_string(n) + R"(, "key": "i", "modifiers": ["SHIFT", "ALT"], "repeat": true})" +
                (n < kInputCount ? "," : "");
    text += "]}";
    const ImportResult result = ImportConfigText(text);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    const ConfigImage& image = *result;
    for (int e = 0; e < kEntryCount; ++e)
        EXPECT_EQ(image[KeyOffset(e)], 12) << EntryName(e);
    EXPECT_EQ(image[FlagsOffset(0)], kShift | kAlt);
}

std::string Repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Utf8(char32_t code)
{
    if (code < 0x800)
        return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

TEST(TextLabels, ProblemsAreNamed)
{
    std::vector<std::pair<std::string, std::string>> cases{
        {"P1 Up", ""},
        {"", ""},
        {std::string(40, 'x'), ""},
        {std::string(41, 'x'), "a label holds at most 40 characters, not 41"},
        {"Bell\a", "a label may not hold control characters"},
        {"Tab\there", "a label may not hold control characters"},
        {"Delete\x7F", "a label may not hold control characters"},
        {"C1 \xC2\x9B", "a label may not hold control characters"},
        {"No-break\xC2\xA0space", ""},
        // One line, read in the order written.
        {"Line\xE2\x80\xA8two",
         "a label is one line and may not hold a line or paragraph separator (U+2028, character 5)"},
        {"Para\xE2\x80\xA9two",
         "a label is one line and may not hold a line or paragraph separator (U+2029, character 5)"},
        // Accents as languages use them, up to four marks on one character; no more.
        {"e\xCC\xA3\xCC\x82 " + std::string(4, 'x'), ""},
        {"e" + Repeated("\xCC\x81", 4) + "a" + Repeated("\xCC\x81", 4), ""},
        {"e" + Repeated("\xCC\x81", 5),
         "a label may have at most 4 combining marks on one character (U+0301, character 6)"},
        {"Z" + Repeated("\xCD\x93\xCC\xBD", 20),
         "a label may have at most 4 combining marks on one character (U+0353, character 6)"},
    };
    // Every direction control, at the start as in the middle.
    for (const char32_t code :
         {0x061C, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069}) {
        const std::string utf8 = Utf8(code);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code));
        const std::string problem =
            "a label may not hold direction controls, which change the order it is shown in (U+";
        cases.emplace_back(utf8 + "exe.txt", problem + hex + ", character 1)");
        cases.emplace_back("Coin " + utf8 + "1", problem + hex + ", character 6)");
    }
    for (const auto& [label, problem] : cases)
        EXPECT_EQ(LabelProblem(label).value_or(""), problem) << label;
}

}  // namespace
}  // namespace vpe
