// SPDX-License-Identifier: MIT
// Where read, import and export put what they make (-o TARGET), what they refuse to read,
// and a standard output that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

#include "core/config_text.h"
#include "support/sim_fixture.h"
#include "tool_run.h"

namespace vpe {
namespace {

namespace fs = std::filesystem;
using test::SimBoard;
using test::SimDir;

class ToolFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Activate();
        SimBoard board = SimBoard::WithSerial("0123");
        board.registers = test::RegistersOf(test::SampleImage());
        dir.WriteBoard(1, board);
        test::WriteBytes(PathOf("sample.VPE"), test::Encoded(test::SampleImage()));
        test::WriteText(PathOf("sample.json"), ExportConfigText(test::SampleImage()));
    }
    std::string PathOf(const std::string& name) const { return (dir.Path() / name).string(); }
    test::ToolRun Run(const std::vector<std::string>& args, const std::string& input = "")
    {
        return test::RunInProcess(*lib, args, input);
    }
    // Names in the folder that a temporary output file would carry.
    std::vector<std::string> Leftovers() const { return test::EntriesStarting(dir.Path(), "target"); }

    SimDir dir;
    std::unique_ptr<HidLibrary> lib = MakeLinkedHidLibrary();
};

// A command that writes to -o TARGET, and what it writes.
struct OutputCommand {
    const char* name;
    std::function<std::vector<std::string>(const std::string& self, const std::string& target)> args;
    std::function<std::string()> expected;
};

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// What TARGET is before the command runs, and what must hold afterwards.
struct TargetKind {
    const char* name;
    std::function<std::string(const fs::path& dir)> make;  // returns the -o argument
    int code;
    std::string message;  // on standard error; empty for success
    std::function<void(const fs::path& dir, const std::string& expected, const test::ToolRun& run)> check;
};

fs::path Target(const fs::path& dir) { return dir / "target.out"; }

std::vector<TargetKind> TargetKinds()
{
    auto unchanged = [](const fs::path& d, const std::string&, const test::ToolRun& run) {
        EXPECT_EQ(AsText(test::FileContents(Target(d))), "old");
        EXPECT_EQ(run.out, "");
    };
    return {
        {"new_file", [](const fs::path& d) { return Target(d).string(); }, 0, "",
         [](const fs::path& d, const std::string& expected, const test::ToolRun&) {
             EXPECT_EQ(AsText(test::FileContents(Target(d))), expected);
         }},
        {"symlink_replaces_its_target",
         [](const fs::path& d) {
             test::WriteText(Target(d), "old");
             fs::create_symlink("target.out", d / "link.out");
             return (d / "link.out").string();
         },
         0, "",
         [](const fs::path& d, const std::string& expected, const test::ToolRun&) {
             EXPECT_TRUE(fs::is_symlink(d / "link.out"));
             EXPECT_EQ(AsText(test::FileContents(Target(d))), expected);
         }},
        {"private_file_stays_private",
         [](const fs::path& d) {
             test::WriteText(Target(d), "old");
             fs::permissions(Target(d), fs::perms::owner_read | fs::perms::owner_write);
             return Target(d).string();
         },
         0, "",
         [](const fs::path& d, const std::string& expected, const test::ToolRun&) {
             EXPECT_EQ(AsText(test::FileContents(Target(d))), expected);
             EXPECT_EQ(fs::status(Target(d)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"read_only_file_refused",
         [](const fs::path& d) {
             test::WriteText(Target(d), "old");
             fs::permissions(Target(d), fs::perms::owner_read | fs::perms::group_read);
             return Target(d).string();
         },
         1, "is read-only; nothing was written", unchanged},
        {"fifo_refused",
         [](const fs::path& d) {
             ::mkfifo(Target(d).c_str(), 0600);
             return Target(d).string();
         },
         1, "is not a regular file; nothing was written",
         [](const fs::path& d, const std::string&, const test::ToolRun&) { EXPECT_TRUE(fs::is_fifo(Target(d))); }},
        {"directory_refused",
         [](const fs::path& d) {
             fs::create_directory(Target(d));
             return Target(d).string();
         },
         1, "is a folder, not a regular file; nothing was written",
         [](const fs::path& d, const std::string&, const test::ToolRun&) { EXPECT_TRUE(fs::is_directory(Target(d))); }},
        {"dash_is_standard_output", [](const fs::path&) { return std::string("-"); }, 0, "",
         [](const fs::path& d, const std::string& expected, const test::ToolRun& run) {
             EXPECT_EQ(run.out, expected);
             EXPECT_FALSE(fs::exists(d / "-"));
         }},
    };
}

std::vector<OutputCommand> OutputCommands()
{
    return {
        {"read",
         [](const std::string&, const std::string& t) {
             return std::vector<std::string>{"read", "-o", t};
         },
         [] { return AsText(test::Encoded(test::SampleImage())); }},
        {"import",
         [](const std::string& self, const std::string& t) {
             return std::vector<std::string>{"import", self + "/sample.json", "-o", t};
         },
         [] { return AsText(test::Encoded(test::SampleImage())); }},
        {"export",
         [](const std::string& self, const std::string& t) {
             return std::vector<std::string>{"export", self + "/sample.VPE", "-o", t};
         },
         [] { return ExportConfigText(test::SampleImage()); }},
    };
}

class OutputTargets : public ToolFiles, public ::testing::WithParamInterface<std::tuple<OutputCommand, TargetKind>> {};

TEST_P(OutputTargets, FollowTheRulesOfTheEditorsSave)
{
    const auto& [command, kind] = GetParam();
    const std::string target = kind.make(dir.Path());
    const auto run = Run(command.args(dir.Path().string(), target));
    EXPECT_EQ(run.code, kind.code) << run.err;
    if (kind.message.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(kind.message), std::string::npos) << run.err;
    kind.check(dir.Path(), command.expected(), run);
    for (const std::string& name : Leftovers())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(, OutputTargets,
                         ::testing::Combine(::testing::ValuesIn(OutputCommands()), ::testing::ValuesIn(TargetKinds())),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
                         });

// Files the commands read: what is not a regular file is refused before a read could wait.
class FifoSources : public ToolFiles, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(FifoSources, AreRefusedWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    std::vector<std::string> args = GetParam();
    for (std::string& arg : args)
        if (arg == "FIFO")
            arg = PathOf("fifo");
        else if (arg == "OUT")
            arg = PathOf("target.VPE");
    const auto run = Run(args);
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(PathOf("target.VPE")));
}

INSTANTIATE_TEST_SUITE_P(, FifoSources,
                         ::testing::Values(std::vector<std::string>{"show", "FIFO"},
                                           std::vector<std::string>{"export", "FIFO"},
                                           std::vector<std::string>{"import", "FIFO", "-o", "OUT"},
                                           std::vector<std::string>{"write", "FIFO"},
                                           std::vector<std::string>{"diff", "FIFO", "board"}),
                         [](const auto& test) { return test.param[0]; });

// A standard output that takes nothing, like /dev/full.
class FullBuffer final : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

class FullOutput : public ToolFiles, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(FullOutput, IsAnErrorWithStatusTwo)
{
    std::vector<std::string> args = GetParam();
    for (std::string& arg : args)
        if (arg.starts_with("@"))
            arg = PathOf(arg.substr(1));
    test::WriteBytes(PathOf("default.VPE"), test::Encoded(DefaultImage()));
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    ToolContext context{*lib, out, err, [] { return files::ReadResult(std::string()); }};
    EXPECT_EQ(RunTool(args, context), kExitOutputError);
    EXPECT_NE(err.str().find("cannot write standard output"), std::string::npos) << err.str();
}

// diff of two different files would say 1 ("different") if the lost output went unnoticed.
INSTANTIATE_TEST_SUITE_P(, FullOutput,
                         ::testing::Values(std::vector<std::string>{"diff", "@sample.VPE", "@default.VPE"},
                                           std::vector<std::string>{"show", "@sample.VPE"},
                                           std::vector<std::string>{"export", "@sample.VPE"},
                                           std::vector<std::string>{"list"},
                                           std::vector<std::string>{"read", "-o", "-"}),
                         [](const auto& test) { return test.param[0]; });

}  // namespace
}  // namespace vpe
