// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tool/arguments.h"

namespace vpe {
namespace {

// Checks ParseArguments against one fixed syntax: exactly one positional, a required option with a
// long and a short name, an optional one that takes a value, and a plain flag. A table row gives a
// command line and either the complaint it must cause or the values it must yield. Help has its
// own test, because it lifts the requirements the rows depend on.
const CommandSyntax kSyntax{.options = {{.name = "--output", .shortName = "-o", .takesValue = true, .required = true},
                                        {.name = "--serial", .takesValue = true},
                                        {.name = "--verify"}},
                            .minPositionals = 1,
                            .maxPositionals = 1};

struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    std::string complaint{};  // empty: accepted
    std::string output{};
    std::string serial{};
    std::string positional{};
    friend void PrintTo(const ArgumentCase& row, std::ostream* out) { *out << row.name; }
};

class ParseArgumentsTable : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ParseArgumentsTable, AcceptsOrComplains)
{
    const auto& c = GetParam();
    const auto parsed = ParseArguments(c.args, kSyntax);
    if (!c.complaint.empty()) {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.complaint);
        return;
    }
    // The streamed complaint is evaluated only when the assertion fails, which is when the variant
    // holds the string.
    ASSERT_TRUE(std::holds_alternative<Arguments>(parsed)) << std::get<std::string>(parsed);
    const Arguments& args = std::get<Arguments>(parsed);
    // Value is asked by the long name even where the row gives -o. An absent option and an empty
    // value look the same here.
    EXPECT_EQ(args.Value("--output").value_or(""), c.output);
    EXPECT_EQ(args.Value("--serial").value_or(""), c.serial);
    EXPECT_EQ(args.positionals.at(0), c.positional);
}

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores. In long_equals only the first equals sign splits, so --output=o=1 yields o=1.
INSTANTIATE_TEST_SUITE_P(
    , ParseArgumentsTable,
    ::testing::Values(ArgumentCase{"short_value", {"f", "-o", "out"}, "", "out", "", "f"},
                      ArgumentCase{"long_equals", {"--output=o=1", "--serial=12", "f"}, "", "o=1", "12", "f"},
                      ArgumentCase{"long_spaced", {"--serial", "12", "f", "--output", "x"}, "", "x", "12", "f"},
                      ArgumentCase{"dash_is_a_file", {"-", "-o", "-"}, "", "-", "", "-"},
                      ArgumentCase{"after_double_dash", {"-o", "x", "--", "-f"}, "", "x", "", "-f"},
                      ArgumentCase{"unknown_option", {"f", "-o", "x", "--force"}, "unknown option '--force'"},
                      ArgumentCase{"value_missing", {"f", "-o"}, "option '-o' needs a value"},
                      ArgumentCase{
                          "flag_with_value", {"f", "-o", "x", "--verify=yes"}, "option '--verify' takes no value"},
                      ArgumentCase{"required_missing", {"f"}, "missing option '-o'"},
                      ArgumentCase{"no_positional", {"-o", "x"}, "missing argument"},
                      ArgumentCase{"two_positionals", {"f", "g", "-o", "x"}, "unexpected argument 'g'"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ParseArguments, HelpNeedsNeitherPositionalsNorRequiredOptions)
{
    const std::vector<std::string> args{"--help"};
    const auto parsed = ParseArguments(args, kSyntax);
    ASSERT_TRUE(std::holds_alternative<Arguments>(parsed));
    EXPECT_TRUE(std::get<Arguments>(parsed).help);
}

}  // namespace
}  // namespace vpe
