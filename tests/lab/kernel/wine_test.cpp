// SPDX-License-Identifier: MIT
// The Windows programs under wine inside the guest: wine's HID bus driver reads the kernel's
// hidraw nodes, so every SetupAPI and hid.dll call reaches the emulated board through a real
// kernel. Boards with and without report ids, each with its keyboard (one merged interface
// under wine when numbered, an interface of its own beside the board's when not).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "lab_fixture.h"
#include "support/sim_fixture.h"

namespace vpe::lab {
namespace {

namespace fs = std::filesystem;
using vpe::test::SerialQueryLine;

constexpr const char* kWine = "/usr/lib/wine/wine64";
constexpr const char* kWineServer = "/usr/lib/wine/wineserver";
// Run from the 9p share the programs crash under wine; from the guest's own memory they run.
const fs::path kPrograms = "/tmp/windows-programs";

// A path of this machine as the Windows programs name it: wine's drive Z: is its root.
std::string WindowsPath(const fs::path& path)
{
    std::string text = "Z:" + path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// One word for the shell, whatever it holds.
std::string Quoted(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadText(const fs::path& file)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

std::string WithoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

class WineInTheGuest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::error_code error;
        fs::create_directories(kPrograms, error);
        // Only the programs under test: the build's test programs would fill the guest's memory.
        for (const char* name : {"LoadVPE.exe", "velmorpe-tool.exe", "velmorpe.dll"})
            fs::copy_file(fs::path(WINDOWS_PROGRAMS) / name, kPrograms / name, fs::copy_options::overwrite_existing,
                          error);
    }

    // A wine of its own for each test, running before the test plugs its boards in, so that
    // every board reaches wine as a hot plug. Wine 8 does not always let go of boards unplugged
    // while it runs (two unplugged at once stayed listed, unanswered), so no test inherits a wine
    // that has seen boards go.
    void SetUp() override
    {
        if (!fs::exists(kPrograms / "velmorpe-tool.exe"))
            GTEST_SKIP() << "no Windows programs built in " << WINDOWS_PROGRAMS;
        // The server, and a program of wine's that waits all along: with no program running,
        // the server ends wine's services, the HID bus among them. Neither holds an output of
        // ours, which the runner would wait for.
        RunProgram("/bin/sh", {"-c", std::string(kWineServer) + " -p </dev/null >/dev/null 2>&1"});
        RunProgram("/bin/sh", {"-c", "(sleep 100000 | " + std::string(kWine) + " cmd) </dev/null >/dev/null 2>&1 &"});
        // Wine and its services up before the test's boards come.
        RunWindows("velmorpe-tool.exe", {"--version"});
    }

    void TearDown() override
    {
        if (!IsSkipped())
            RunProgram("/bin/sh", {"-c", std::string(kWineServer) + " -k; " + kWineServer + " -w"});
    }

    // The program's output goes to files, not to pipes: a service that wine starts on the way
    // would hold a pipe open, and whoever reads it would wait for the end of it for ever.
    static ProcessOutcome RunWindows(const char* program, const std::vector<std::string>& args)
    {
        const fs::path out = kPrograms / "out.txt";
        const fs::path err = kPrograms / "err.txt";
        std::string command = "exec " + std::string(kWine) + " " + Quoted((kPrograms / program).string());
        for (const std::string& arg : args)
            command += " " + Quoted(arg);
        command += " </dev/null >" + out.string() + " 2>" + err.string();
        ProcessOutcome outcome = RunProgram("/bin/sh", {"-c", command});
        outcome.out = WithoutCarriageReturns(ReadText(out));
        outcome.err = WithoutCarriageReturns(ReadText(err));
        return outcome;
    }

    // Wine learns of a board plugged in from udev some seconds later: waits until the programs
    // see `boards` boards, then forgets the serial queries that asked (counted in `asked_`).
    ::testing::AssertionResult WineShows(std::size_t boards, std::initializer_list<const LabBoard*> plugged)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::seconds(90);
        bool shown = false;
        ProcessOutcome list;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            list = RunWindows("velmorpe-tool.exe", {"list"});
            shown = static_cast<std::size_t>(std::count(list.out.begin(), list.out.end(), '\n')) == boards;
            if (!shown)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        for (const LabBoard* board : plugged) {
            asked_[board] = board->Reports().size();
            board->ForgetReports();
        }
        const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        std::printf("wine showed %s after %lld s\n", shown ? "them" : "something else",
                    static_cast<long long>(waited.count()));
        if (shown)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "list said: " << list.out << list.err;
    }

    const fs::path folder_ = TestFolder();
    std::map<const LabBoard*, std::size_t> asked_;
};

class WindowsProgramsUnderWine : public WineInTheGuest, public ::testing::WithParamInterface<BoardKind> {
protected:
    std::vector<std::string> Options(std::initializer_list<std::string> more) const
    {
        std::vector<std::string> options = GetParam().Options();
        options.insert(options.end(), more);
        return options;
    }
};

TEST_P(WindowsProgramsUnderWine, LoadVpeWritesEveryRegister)
{
    LabBoard board(Options({"--serial", "1234"}));
    ASSERT_TRUE(board.Ready());
    ASSERT_TRUE(WineShows(1, {&board}));
    const auto run = RunWindows("LoadVPE.exe", {WindowsPath(SAMPLE_FILE)});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "\nVELMORPE programmed successfully\n\n");
    EXPECT_EQ(board.Reports(), WritesOf(SampleImage()));
}

TEST_P(WindowsProgramsUnderWine, ToolListsBacksUpAndWritesWithVerify)
{
    // Keys pressed during the read: the keyboard's reports are no answers.
    LabBoard board(Options({"--serial", "1234", "--registers", SAMPLE_FILE, "--key-press-at", "5,40"}));
    ASSERT_TRUE(board.Ready());
    ASSERT_TRUE(WineShows(1, {&board}));

    ListReadWriteWithVerifyAndDiff(
        board, folder_,
        {[](const std::vector<std::string>& args) { return RunWindows("velmorpe-tool.exe", args); }, WindowsPath});
}

TEST_P(WindowsProgramsUnderWine, UnplugDuringAWriteIsAnIoErrorThatSaysWhatChanged)
{
    constexpr std::size_t kUnplugAt = 40;
    LabBoard board(Options({"--serial", "1234", "--unplug-after", std::to_string(kUnplugAt)}));
    ASSERT_TRUE(board.Ready());
    ASSERT_TRUE(WineShows(1, {&board}));
    // The board counts the serial queries of wine's list among its reports.
    ASSERT_LT(asked_[&board], kUnplugAt);
    const std::size_t taken = kUnplugAt - asked_[&board];
    const auto run = RunWindows("velmorpe-tool.exe", {"write", WindowsPath(SAMPLE_FILE)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "velmorpe-tool write: device I/O error after registers 1 to " + std::to_string(taken - 1) +
                           " changed: the board holds a mix of the old and the new configuration; write again\n");
    const std::vector<std::string> writes = WritesOf(SampleImage());
    EXPECT_EQ(board.Reports(),
              std::vector<std::string>(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(taken)));
    EXPECT_TRUE(board.Ended(std::chrono::seconds(10)));
}

INSTANTIATE_TEST_SUITE_P(Boards, WindowsProgramsUnderWine,
                         ::testing::Values(BoardKind{"uhid", "numbered"}, BoardKind{"uhid", "unnumbered"}),
                         [](const auto& test) { return test.param.Name(); });

// A board with report ids and one without.
TEST_F(WineInTheGuest, TwoBoardsAreUnitsByTheirSerialNumbers)
{
    LabBoard second({"--transport", "uhid", "--framing", "unnumbered", "--serial", "2000"});
    LabBoard first({"--transport", "uhid", "--framing", "numbered", "--serial", "1000"});
    ASSERT_TRUE(second.Ready() && first.Ready());
    ASSERT_TRUE(WineShows(2, {&first, &second}));
    const auto list = RunWindows("velmorpe-tool.exe", {"list"});
    EXPECT_EQ(list.out, "1 " + SerialText("1000") + "\n2 " + SerialText("2000") + "\n") << list.err;

    first.ForgetReports();
    second.ForgetReports();
    const auto run = RunWindows("LoadVPE.exe", {WindowsPath(SAMPLE_FILE)});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(first.Reports(), Join({{SerialQueryLine()}, WritesOf(SampleImage())}));
    EXPECT_EQ(second.Reports(), std::vector<std::string>{SerialQueryLine()});
}

}  // namespace
}  // namespace vpe::lab
