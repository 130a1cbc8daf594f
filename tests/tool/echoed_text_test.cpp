// SPDX-License-Identifier: MIT
// Whatever a command echoes from outside (arguments, file names, names and excerpts from a
// text, serial numbers) reaches the terminal with its control characters and stray bytes
// escaped, so that a hostile name cannot clear the screen or retitle the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/config_image.h"
#include "core/printable_text.h"
#include "support/sim_fixture.h"
#include "tool_run.h"

namespace vpe {
namespace {

struct EchoCase {
    const char* name;
    std::vector<std::string> args;  // "@name" is a file in the test's folder
    std::string escaped;  // standard error holds this
    friend void PrintTo(const EchoCase& row, std::ostream* out) { *out << row.name; }
};

class EchoedText : public ::testing::TestWithParam<EchoCase> {
protected:
    void SetUp() override
    {
        dir.Activate();
        dir.WriteBoard(1, test::SimBoard::WithSerial("0123"));
        test::WriteBytes(dir.Path() / "sample.VPE", test::Encoded(DefaultImage()));
        test::WriteText(dir.Path() / "bad\x1B[2J.json", "{");
        test::WriteText(dir.Path() / "field.json", "{\"\\u001b]0;pwned\\u0007\": 1}");
        test::WriteText(dir.Path() / "bytes.json", "[\x9B\xFF]");
        ConfigImage flags = DefaultImage();
        flags[FlagsOffset(0)] = 16;
        test::WriteBytes(dir.Path() / "flags\x1B[2J.VPE", test::Encoded(flags));
    }

    test::SimDir dir;
    std::unique_ptr<HidLibrary> lib = MakeLinkedHidLibrary();
};

TEST_P(EchoedText, IsEscapedOnStandardError)
{
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
        if (arg.starts_with("@"))
            arg = (dir.Path() / arg.substr(1)).string();
    const test::ToolRun run = test::RunInProcess(*lib, args);
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find(GetParam().escaped), std::string::npos) << run.err;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        std::string slashed = line;  // backslashes aside, escaping must find nothing to escape
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        EXPECT_EQ(PrintableText(slashed), slashed) << "printed raw: " << PrintableText(line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , EchoedText,
    ::testing::Values(
        EchoCase{"unknown_command", {"\x1B[2J"}, "unknown command '\\x1B[2J'"},
        EchoCase{"unknown_option", {"list", "--\x1B[2J"}, "unknown option '--\\x1B[2J'"},
        EchoCase{"unexpected_argument",
                 {"show", "@sample.VPE",
                  "\x9B"
                  "2J"},
                 "unexpected argument '\\x9B2J'"},
        EchoCase{"missing_file", {"show", "@\x1B]0;pwned\a.VPE"}, "\\x1B]0;pwned\\x07.VPE does not exist"},
        EchoCase{"place_of_a_text_fault", {"import", "@bad\x1B[2J.json", "-o", "-"}, "bad\\x1B[2J.json:1:2: "},
        EchoCase{
            "field_name_from_a_text", {"import", "@field.json", "-o", "-"}, "unknown field \"\\x1B]0;pwned\\x07\""},
        EchoCase{"parse_excerpt", {"import", "@bytes.json", "-o", "-"}, "\\x9B"},
        EchoCase{"serial_asked_for", {"read", "--serial", "\x1B[2J", "-o", "-"}, "serial number \\x1B[2J"},
        EchoCase{"board_source",
                 {"show", "board:\xC2\x9B"
                          "2J"},
                 "serial number \\xC2\\x9B2J"},
        EchoCase{"file_to_write", {"write", "@flags\x1B[2J.VPE"}, "flags\\x1B[2J.VPE (Input1 has flag bits"},
        EchoCase{"output_target",
                 {"export", "@sample.VPE", "-o", "@gone/\x1B[2J.json"},
                 "gone/\\x1B[2J.json cannot be created"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vpe
