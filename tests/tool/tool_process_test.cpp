// SPDX-License-Identifier: MIT
// velmorpe-tool run as a process, as a script runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.h"
#include "support/sim_fixture.h"
#include "tool_run.h"

namespace vpe {
namespace {

using test::ProcessOutcome;
using test::SimBoard;
using test::SimDir;

ProcessOutcome Tool(const std::vector<std::string>& args)
{
    return test::RunProcess(VELMORPE_TOOL_PATH, "velmorpe-tool", args);
}

class ToolHelp : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolHelp, EveryCommandDescribesItselfOnStandardOutput)
{
    const auto run = Tool({GetParam(), "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with(std::string("Usage: velmorpe-tool ") + GetParam())) << run.out;
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(, ToolHelp, ::testing::Values("list", "read", "write", "show", "export", "import", "diff"));

TEST(ToolProcess, OverallHelpListsTheCommands)
{
    const auto run = Tool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* command : {"list", "read", "write", "show", "export", "import", "diff"})
        EXPECT_NE(run.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // standard error starts with this
    friend void PrintTo(const UsageCase& row, std::ostream* out) { *out << row.name; }
};

class ToolUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ToolUsage, ErrorsGoToStandardErrorWithStatusTwo)
{
    const auto run = Tool(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with(GetParam().err)) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    , ToolUsage,
    ::testing::Values(UsageCase{"no_command", {}, "Usage: velmorpe-tool"},
                      UsageCase{"unknown_command", {"flash"}, "velmorpe-tool: unknown command 'flash'\n"},
                      UsageCase{"unknown_option",
                                {"list", "--all"},
                                "velmorpe-tool list: unknown option '--all'\nTry 'velmorpe-tool list --help'.\n"},
                      UsageCase{"read_without_output", {"read"}, "velmorpe-tool read: missing option '-o'"},
                      UsageCase{"write_without_file", {"write"}, "velmorpe-tool write: missing argument"}),
    [](const auto& test) { return std::string(test.param.name); });

class ToolWithBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Activate();
        SimBoard board = SimBoard::WithSerial("0123");
        board.registers = test::RegistersOf(DefaultImage());
        dir.WriteBoard(1, board);
    }
    std::string PathOf(const std::string& name) const { return (dir.Path() / name).string(); }

    SimDir dir;
};

TEST_F(ToolWithBoard, WriteVerifyThenDiffAgainstTheBoard)
{
    test::WriteBytes(PathOf("sample.VPE"), test::Encoded(test::SampleImage()));
    auto run = Tool({"diff", PathOf("sample.VPE"), "board"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.starts_with("Input1: ")) << run.out;

    run = Tool({"write", PathOf("sample.VPE"), "--verify"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");

    run = Tool({"diff", "board:1236", PathOf("sample.VPE")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(ToolWithBoard, ListAndReadWithProgressOnStandardErrorOnly)
{
    auto run = Tool({"list"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "1 1236\n");

    run = Tool({"read", "--progress", "-o", PathOf("back.VPE")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("\rReading configuration - 1%"), std::string::npos);
    EXPECT_TRUE(run.err.ends_with("\rReading configuration - 100%\n")) << run.err;
    EXPECT_EQ(test::FileContents(PathOf("back.VPE")), test::Encoded(DefaultImage()));
}

#ifndef _WIN32
// The tool as a shell starts it; cross-built tests start it under the emulator that runs them.
std::string ToolCommand()
{
#ifdef VELMORPE_TEST_EMULATOR
    return std::string(VELMORPE_TEST_EMULATOR) + " " + VELMORPE_TOOL_PATH;
#else
    return VELMORPE_TOOL_PATH;
#endif
}

// Runs `command` under bash, as a script would; returns the exit status.
int Shell(const std::string& command)
{
    const int status = std::system(("bash -c '" + command + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ToolWithBoard, AFileSizeLimitFailsTheWriteAndLeavesNoTemporaryFile)
{
    test::WriteBytes(PathOf("sample.VPE"), test::Encoded(test::SampleImage()));
    test::WriteText(PathOf("out.json"), "old");
    // Export writes some 6 kB; a limit of 1 kB stops it part-way (SIGXFSZ would kill it).
    const int code = Shell("ulimit -f 1; exec " + ToolCommand() + " export " + PathOf("sample.VPE") + " -o " +
                           PathOf("out.json") + " 2>" + PathOf("err.txt"));
    EXPECT_EQ(code, 1);
    const auto err = test::FileContents(PathOf("err.txt"));
    EXPECT_NE(std::string(err.begin(), err.end()).find("cannot be written: File too large"), std::string::npos);
    const auto kept = test::FileContents(PathOf("out.json"));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
    EXPECT_TRUE(test::EntriesStarting(dir.Path(), "out.json.tmp").empty());
}

// Standard input that cannot be read is said to be so, with the system's reason, and one that
// is too long is refused: neither is called a syntax error.
struct StandardInputCase {
    const char* name;
    std::string before;  // shell text ahead of the tool
    std::string redirect;  // after it; @ is the test's folder
    std::string message;
    friend void PrintTo(const StandardInputCase& row, std::ostream* out) { *out << row.name; }
};

class ToolStandardInput : public ToolWithBoard, public ::testing::WithParamInterface<StandardInputCase> {};

TEST_P(ToolStandardInput, FailuresAreNamedAndNothingIsWritten)
{
    std::string redirect = GetParam().redirect;
    if (const auto at = redirect.find('@'); at != std::string::npos)
        redirect.replace(at, 1, dir.Path().string());
    const int code = Shell(GetParam().before + ToolCommand() + " import - -o " + PathOf("out.VPE") + " " + redirect +
                           " 2>" + PathOf("err.txt"));
    EXPECT_EQ(code, 1);
    const auto err = test::FileContents(PathOf("err.txt"));
    EXPECT_EQ(std::string(err.begin(), err.end()), "velmorpe-tool import: " + GetParam().message + "\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.VPE")));
}

INSTANTIATE_TEST_SUITE_P(
    , ToolStandardInput,
    ::testing::Values(StandardInputCase{"a_folder", "", "<@", "standard input cannot be read: Is a directory"},
                      StandardInputCase{"closed", "", "<&-", "standard input cannot be read: Bad file descriptor"},
                      StandardInputCase{"one_byte_too_many", "head -c 1048577 /dev/zero | ", "",
                                        "standard input is larger than 1 MiB"}),
    [](const auto& test) { return std::string(test.param.name); });

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORPE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORPE_SANITIZED 1
#endif
#endif

// Long member names nested above many members once made the complaint's placing copy the
// names into every member: gigabytes for a text within the size limit, and an abort when
// they ran out. A limit on the address space shows whether the text is judged within it.
TEST_F(ToolWithBoard, AHostileTextIsJudgedWithinAModestMemoryLimit)
{
#if defined(VELMORPE_TEST_EMULATOR) || defined(VELMORPE_SANITIZED)
    GTEST_SKIP() << "the emulator and the sanitizers need more address space than the limit leaves";
#endif
    std::string text = "{\"" + std::string(50000, 'k') + "\": {";
    for (int n = 0; text.size() < 1039000; ++n)
        text += "\"m" + std::to_string(n) + "\": 0, ";
    text += "\"last\": 0}}";
    test::WriteText(PathOf("hostile.json"), text);
    const int code = Shell("ulimit -v 400000; exec " + ToolCommand() + " import " + PathOf("hostile.json") + " -o " +
                           PathOf("out.VPE") + " 2>" + PathOf("err.txt"));
    EXPECT_EQ(code, 1);
    const auto err = test::FileContents(PathOf("err.txt"));
    const std::string message(err.begin(), err.end());
    EXPECT_TRUE(message.starts_with(PathOf("hostile.json") + ":1:50006: kkk")) << message.substr(0, 200);
    EXPECT_NE(message.find(": unknown field \"kkk"), std::string::npos) << message.substr(0, 200);
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.VPE")));
}

TEST_F(ToolWithBoard, AFullStandardOutputIsStatusTwoEvenForDiff)
{
    test::WriteBytes(PathOf("sample.VPE"), test::Encoded(test::SampleImage()));
    const std::string tool = ToolCommand();
    EXPECT_EQ(Shell(tool + " diff " + PathOf("sample.VPE") + " board >/dev/full 2>/dev/null"), 2);
    EXPECT_EQ(Shell(tool + " show " + PathOf("sample.VPE") + " >/dev/full 2>/dev/null"), 2);
}
#endif

#if !defined(_WIN32) && !defined(VELMORPE_TEST_EMULATOR)
// Waits until unit 1's log holds a line starting with `prefix` after its open, while `process`
// runs; false when it ended first.
bool WaitForReport(const SimDir& dir, test::BackgroundProcess& process, const std::string& prefix)
{
    for (;;) {
        for (const std::string& line : dir.LogLines(1))
            if (line.starts_with(prefix))
                return true;
        if (!process.Running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string SignalName(int signal) { return std::string("SIG") + sigabbrev_np(signal); }

std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(prefix); }));
}

// A slow board: each report takes a fifth of a second, so a transfer runs long enough to be
// signalled in.
class ToolOnASlowBoard : public ToolWithBoard, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        dir.Activate();
        SimBoard board = SimBoard::WithSerial("0123");
        board.registers = test::RegistersOf(DefaultImage());
        board.latencyUs = 200000;
        dir.WriteBoard(1, board);
        test::WriteBytes(PathOf("sample.VPE"), test::Encoded(test::SampleImage()));
    }
    test::BackgroundProcess Start(const std::vector<std::string>& args)
    {
        return test::BackgroundProcess(VELMORPE_TOOL_PATH, "velmorpe-tool", args, PathOf("tool"));
    }
};

// The first stop signal ends a write between two reports: the board is closed, the message
// says what it holds, as for a failed write, and the status is 128 + the signal.
TEST_P(ToolOnASlowBoard, ASignalEndsAWriteBetweenReportsAndSaysWhatTheBoardHolds)
{
    const int signal = GetParam();
    auto tool = Start({"write", PathOf("sample.VPE")});
    ASSERT_TRUE(WaitForReport(dir, tool, "02 81 00 01 "));
    tool.Signal(signal);
    const auto ended = tool.Wait();
    const auto log = dir.LogLines(1);
    const std::size_t written = CountStarting(log, "02 81 ");
    ASSERT_GE(written, 1U);
    ASSERT_LT(written, 94U) << "the write ended before the signal came";
    EXPECT_EQ(ended.exitCode, 128 + signal) << ended.err;
    EXPECT_EQ(ended.err, "velmorpe-tool write: interrupted by " + SignalName(signal) + " after registers 1 to " +
                             std::to_string(written) +
                             " changed: the board holds a mix of the old and the new configuration; write again\n");
    EXPECT_EQ(log.front(), "open");
    EXPECT_EQ(log.back(), "close");
    EXPECT_EQ(log.size(), written + 2);  // no closing report
    const auto registers = dir.Registers(1);
    for (std::size_t r = 1; r <= written; ++r)
        EXPECT_EQ(registers[r], RegisterValue(test::SampleImage(), static_cast<int>(r))) << r;
}

// An interrupted read writes no file and says so.
TEST_P(ToolOnASlowBoard, ASignalEndsAReadWhichWritesNoFile)
{
    const int signal = GetParam();
    auto tool = Start({"read", "-o", PathOf("back.VPE")});
    ASSERT_TRUE(WaitForReport(dir, tool, "02 82 00 01 "));
    tool.Signal(signal);
    const auto ended = tool.Wait();
    const auto log = dir.LogLines(1);
    ASSERT_LT(CountStarting(log, "02 82 "), 94U) << "the read ended before the signal came";
    EXPECT_EQ(ended.exitCode, 128 + signal) << ended.err;
    EXPECT_EQ(ended.err, "velmorpe-tool read: interrupted by " + SignalName(signal) +
                             " before the whole board was read; nothing was written\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("back.VPE")));
    EXPECT_EQ(log.back(), "close");
}

INSTANTIATE_TEST_SUITE_P(, ToolOnASlowBoard, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& test) { return SignalName(test.param); });

// A second signal ends the program at once: it is killed mid-transfer, logs no close, and the
// unit is free again. Both signals wait while the program is stopped, so they arrive together.
TEST_F(ToolOnASlowBoard, ASecondSignalEndsTheProgramAtOnce)
{
    auto tool = Start({"write", PathOf("sample.VPE")});
    ASSERT_TRUE(WaitForReport(dir, tool, "02 81 00 01 "));
    tool.Signal(SIGSTOP);
    tool.Signal(SIGINT);
    tool.Signal(SIGTERM);
    tool.Signal(SIGCONT);
    const auto ended = tool.Wait();
    EXPECT_EQ(ended.exitCode, -1);
    EXPECT_TRUE(ended.signal == SIGINT || ended.signal == SIGTERM) << ended.signal;
    EXPECT_EQ(ended.err, "");
    EXPECT_NE(dir.LogLines(1).back(), "close");
    const auto list = Tool({"list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
}
#endif

TEST_F(ToolWithBoard, ExportEditImportRoundTripThroughFiles)
{
    test::WriteBytes(PathOf("sample.VPE"), test::Encoded(test::SampleImage()));
    auto run = Tool({"export", PathOf("sample.VPE"), "-o", PathOf("sample.json")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = Tool({"import", PathOf("sample.json"), "-o", PathOf("copy.VPE")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::FileContents(PathOf("copy.VPE")), test::FileContents(PathOf("sample.VPE")));
}

}  // namespace
}  // namespace vpe
