// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/config_text.h"
#include "core/json_layout.h"
#include "core/printable_text.h"

namespace vpe {
namespace {

// The default export, one entry per line: input n on line 4 + n, rotary entry k (0..9)
// on line 43 + k, the options on lines 55 to 59.
const std::string& DefaultText()
{
    static const std::string text = ExportConfigText(DefaultImage());
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string InputEntry(int n) { return "{\"input\": " + std::to_string(n) + ", \"key\": \"Not Used\""; }

const std::string kMark = "\xEF\xBB\xBF";

struct ErrorCase {
    const char* name;
    std::string text;
    int line;
    int column;  // 0: not checked
    std::string message;  // the message contains this
    friend void PrintTo(const ErrorCase& row, std::ostream* out) { *out << row.name; }
};

std::vector<ErrorCase> Cases()
{
    const std::string& d = DefaultText();
    const std::string input36 = R"(,
    {"input": 36, "key": "Not Used", "modifiers": [], "repeat": false})";
    return {
        // Not JSON at all: the place of the parser's complaint.
        {"missing_comma",
         Replaced(d, "\"repeat\": false},\n    {\"input\": 4", "\"repeat\": false}\n    {\"input\": 4"), 8, 5,
         "unexpected '{'"},
        {"empty_text", "", 1, 1, "unexpected end of input"},
        {"truncated", d.substr(0, d.find("{\"input\": 2")), 6, 0, "unexpected end of input"},
        // Numbers beyond a double: the parser's range error, placed where the number starts.
        {"number_too_large", "[1e400]", 1, 2, "number overflow parsing '1e400'"},
        {"key_of_400_digits", Replaced(d, InputEntry(3), "{\"input\": 3, \"key\": 1" + std::string(400, '0')), 7, 25,
         "number overflow"},
        {"bad_literal",
         Replaced(d, InputEntry(3) + ", \"modifiers\": [], \"repeat\": false",
                  InputEntry(3) + ", \"modifiers\": [], \"repeat\": nope"),
         7, 0, "invalid literal"},
        // JSON, but not a configuration.
        {"unknown_key_name", Replaced(d, InputEntry(3), "{\"input\": 3, \"key\": \"Foo\""), 7, 25,
         "inputs[2].key: unknown key name \"Foo\""},
        {"key_out_of_range", Replaced(d, InputEntry(5), "{\"input\": 5, \"key\": 256"), 9, 25,
         "inputs[4].key: expected a key name or a code from 0 to 255"},
        {"key_negative", Replaced(d, InputEntry(5), "{\"input\": 5, \"key\": -1"), 9, 0, "inputs[4].key: expected"},
        {"key_fraction", Replaced(d, InputEntry(5), "{\"input\": 5, \"key\": 3.5"), 9, 0, "inputs[4].key: expected"},
        {"key_list", Replaced(d, InputEntry(5), "{\"input\": 5, \"key\": [4]"), 9, 0, "inputs[4].key: expected"},
        {"repeat_as_text",
         Replaced(d, InputEntry(1) + ", \"modifiers\": [], \"repeat\": false",
                  InputEntry(1) + ", \"modifiers\": [], \"repeat\": \"no\""),
         5, 0, "inputs[0].repeat: expected true or false"},
        {"modifier_unknown",
         Replaced(d, InputEntry(2) + ", \"modifiers\": []", InputEntry(2) + ", \"modifiers\": [\"Ctrl\"]"), 6, 0,
         "inputs[1].modifiers[0]: expected \"Control\", \"Shift\" or \"Alt\""},
        {"modifier_twice",
         Replaced(d, InputEntry(2) + ", \"modifiers\": []", InputEntry(2) + ", \"modifiers\": [\"Alt\", \"alt\"]"), 6,
         0, "inputs[1].modifiers[1]: \"Alt\" given twice"},
        {"modifiers_not_a_list",
         Replaced(d, InputEntry(2) + ", \"modifiers\": []", InputEntry(2) + ", \"modifiers\": \"Alt\""), 6, 0,
         "inputs[1].modifiers: expected a list"},
        {"missing_repeat",
         Replaced(d, InputEntry(5) + ", \"modifiers\": [], \"repeat\": false}", InputEntry(5) + ", \"modifiers\": []}"),
         9, 5, "inputs[4]: missing field \"repeat\""},
        {"missing_key", Replaced(d, InputEntry(5), "{\"input\": 5"), 9, 5, "inputs[4]: missing field \"key\""},
        {"misspelt_field",
         Replaced(d, InputEntry(6) + ", \"modifiers\": [], \"repeat\"",
                  InputEntry(6) + ", \"modifiers\": [], \"reapeat\""),
         10, 0, "inputs[5].reapeat: unknown field \"reapeat\""},
        {"duplicate_field",
         Replaced(d, InputEntry(6) + ", \"modifiers\": [], \"repeat\": false",
                  InputEntry(6) + ", \"modifiers\": [], \"repeat\": false, \"repeat\": true"),
         10, 0, "inputs[5].repeat: \"repeat\" given twice"},
        {"duplicate_field_escaped",
         Replaced(d, InputEntry(6) + ", \"modifiers\": [], \"repeat\": false",
                  InputEntry(6) + ", \"modifiers\": [], \"repeat\": false, \"r\\u0065peat\": true"),
         10, 0, "inputs[5].repeat: \"repeat\" given twice"},
        // Labels: text, at most 40 characters, no control characters; placed at the label.
        {"label_control_character",
         Replaced(d, InputEntry(3), "{\"input\": 3, \"label\": \"P1\\u001b[2J\", \"key\": \"Not Used\""), 7, 27,
         "inputs[2].label: a label may not hold control characters"},
        {"label_reversing_what_follows",
         Replaced(d, InputEntry(3), "{\"input\": 3, \"label\": \"P1 \\u202Enioc\", \"key\": \"Not Used\""), 7, 27,
         "inputs[2].label: a label may not hold direction controls, which change the order it is shown in (U+202E, "
         "character 4)"},
        {"label_of_two_lines",
         Replaced(d, InputEntry(3), "{\"input\": 3, \"label\": \"P1\\u2028Start\", \"key\": \"Not Used\""), 7, 27,
         "inputs[2].label: a label is one line and may not hold a line or paragraph separator (U+2028, character 3)"},
        {"label_too_long",
         Replaced(d, InputEntry(4),
                  "{\"input\": 4, \"label\": \"" + std::string(41, 'x') + "\", \"key\": \"Not Used\""),
         8, 27, "inputs[3].label: a label holds at most 40 characters, not 41"},
        {"label_not_text", Replaced(d, "{\"entry\": \"Rotary 1A\"", "{\"entry\": \"Rotary 1A\", \"label\": 7"), 43, 0,
         "rotary[0].label: expected a text of at most 40 characters"},
        {"missing_input", Replaced(d, input36, ""), 4, 13, "inputs: Input36 is missing"},
        {"input_twice", Replaced(d, InputEntry(2), InputEntry(1)), 6, 15,
         "inputs[1].input: Input1 given twice (also at inputs[0])"},
        {"input_37", Replaced(d, InputEntry(36), InputEntry(37)), 40, 0,
         "inputs[35].input: expected an input number from 1 to 36"},
        {"input_as_text", Replaced(d, InputEntry(7), "{\"input\": \"7\", \"key\": \"Not Used\""), 11, 0,
         "inputs[6].input: expected an input number"},
        {"entry_not_an_object", Replaced(d, InputEntry(7) + ", \"modifiers\": [], \"repeat\": false}", "7"), 11, 5,
         "inputs[6]: expected an entry"},
        {"rotary_unknown", Replaced(d, "\"Rotary 3B\"", "\"Rotary 6A\""), 48, 0,
         "rotary[5].entry: expected \"Rotary 1A\""},
        {"rotary_missing",
         Replaced(d, R"(,
    {"entry": "Rotary 5B", "key": "Not Used", "modifiers": [], "repeat": false})",
                  ""),
         42, 0, "rotary: Rotary 5B is missing"},
        {"entry_flag_bits_low",
         Replaced(d, InputEntry(8) + ", \"modifiers\": [], \"repeat\": false",
                  InputEntry(8) + ", \"modifiers\": [], \"repeat\": false, \"extra_bits\": 1"),
         12, 0, "inputs[7].extra_bits: expected a number made of bits 4 to 7"},
        {"option_not_bool", Replaced(d, "\"Active High\": false", "\"Active High\": 1"), 57, 20,
         "options.Active High: expected true or false"},
        {"option_bits_low", Replaced(d, "\"Relay-8 on AUX\": false", "\"Relay-8 on AUX\": false, \"extra_bits\": 16"),
         59, 0, "options.extra_bits: expected a number made of bits 5 to 7"},
        {"option_unknown", Replaced(d, "\"Active High\"", "\"Active Low\""), 57, 0,
         "options.Active Low: unknown field"},
        {"wrong_format", Replaced(d, "\"velmorpe-config\"", "\"something-else\""), 2, 13,
         "format: expected \"velmorpe-config\""},
        {"later_version", Replaced(d, "\"version\": 1", "\"version\": 2"), 3, 14, "version: unsupported version 2"},
        {"no_inputs", Replaced(d, "\"inputs\"", "\"input\""), 4, 0, "input: unknown field"},
        {"root_is_a_list", "[1, 2]", 1, 1, "document: expected an object"},
        // A byte-order mark takes no column: every complaint stays where it is without one.
        {"mark_then_unknown_key", kMark + Replaced(d, InputEntry(3), "{\"input\": 3, \"key\": \"Foo\""), 7, 25,
         "inputs[2].key: unknown key name \"Foo\""},
        {"mark_then_missing_comma",
         kMark + Replaced(d, "\"repeat\": false},\n    {\"input\": 4", "\"repeat\": false}\n    {\"input\": 4"), 8, 5,
         "unexpected '{'"},
        {"mark_then_number_too_large", kMark + "[1e400]", 1, 2, "number overflow"},
        {"mark_then_wrong_format", kMark + Replaced(d, "\"velmorpe-config\"", "\"x\""), 2, 13, "format: expected"},
        {"mark_twice", kMark + kMark + d, 1, 1, "a second byte-order mark"},
        {"mark_inside", Replaced(d, "\"version\": 1", "\"version\": " + kMark + "1"), 3, 14, "invalid literal"},
        // A NUL byte is refused where it is, not taken for the end of the text.
        {"nul_after_the_text", d + std::string("\0garbage{{{", 11), 62, 1, "a NUL byte"},
        {"nul_in_a_label",
         Replaced(d, InputEntry(3),
                  "{\"input\": 3, \"label\": \"P1" + std::string(1, '\0') + "\", \"key\": \"Not Used\""),
         7, 30, "a NUL byte"},
        // What the text says is echoed with its control characters and stray bytes escaped.
        {"field_name_escaped", Replaced(d, "\"Active High\"", "\"\\u001b]0;pwned\\u0007\""), 57, 0,
         "options.\\x1B]0;pwned\\x07: unknown field \"\\x1B]0;pwned\\x07\""},
        {"c1_key_name_escaped", Replaced(d, InputEntry(3), "{\"input\": 3, \"key\": \"\\u009b2J\""), 7, 25,
         "unknown key name \"\\xC2\\x9B2J\""},
        {"stray_bytes_escaped", "[\x9B\xFF]", 1, 0, "\\x9B"},
    };
}

class ImportErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ImportErrors, NameTheLineAndTheReason)
{
    const ImportResult result = ImportConfigText(GetParam().text);
    ASSERT_FALSE(result.has_value()) << "accepted";
    const TextError& error = result.error();
    EXPECT_EQ(error.line, GetParam().line) << error.message;
    if (GetParam().column) {
        EXPECT_EQ(error.column, GetParam().column) << error.message;
    }
    EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
    EXPECT_EQ(error.message.find("json.exception"), std::string::npos) << error.message;
    // Nothing from the text reaches a terminal raw: escaping finds nothing to escape but
    // backslashes, which are taken out of the comparison.
    const std::string slashed = ReplacedAll(error.message, "\\", "/");
    EXPECT_EQ(PrintableText(slashed), slashed) << error.message;
}

INSTANTIATE_TEST_SUITE_P(, ImportErrors, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(JsonLayout, PlacesValuesPastCommentsAndAcrossLines)
{
    const std::string text = "{\n  // \"a\": 1\n  \"a\": [10,\n /* [ */ {\"b/c\": true}],\n\t\"d\": \"x\\\"y\"\n}";
    const JsonLayout layout = ScanJsonLayout(text);
    EXPECT_EQ(layout.Find(""), (TextPosition{1, 1}));
    EXPECT_EQ(layout.Find("/a"), (TextPosition{3, 8}));
    EXPECT_EQ(layout.Find("/a/0"), (TextPosition{3, 9}));
    EXPECT_EQ(layout.Find("/a/1"), (TextPosition{4, 10}));
    EXPECT_EQ(layout.Find("/a/1/b~1c"), (TextPosition{4, 18}));
    EXPECT_EQ(layout.Find("/d"), (TextPosition{5, 7}));
    EXPECT_EQ(layout.Count(), 6u);
    EXPECT_FALSE(layout.FirstDuplicate().has_value());
    // A value not recorded is placed at the nearest enclosing one.
    EXPECT_EQ(layout.Find("/a/1/nothing/deeper"), (TextPosition{4, 10}));
    EXPECT_EQ(ReadablePointer("/a/1/b~1c"), "a[1].b/c");
}

TEST(JsonLayout, DeepNestingIsSkippedNotRecursed)
{
    const std::string text = "{\"deep\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"after\": 1}";
    const JsonLayout layout = ScanJsonLayout(text);
    EXPECT_EQ(layout.Find("/after"), (TextPosition{1, 200021}));
    EXPECT_FALSE(ImportConfigText(text).has_value());
}

}  // namespace
}  // namespace vpe
