// SPDX-License-Identifier: MIT
// Boards that fail as real ones do: unplugged mid-write, silent, slow, answering short, with a
// button pressed or an old answer arriving while the programs wait for an answer.
#include <gtest/gtest.h>

#include "lab_fixture.h"
#include "support/sim_fixture.h"

namespace vpe::lab {
namespace {

using vpe::test::SerialQueryLine;
using vpe::test::WriteLine;

const BoardKind kUhid{"uhid", "numbered"};
const BoardKind kUsbip{"usbip", "numbered"};

std::vector<std::string> With(const BoardKind& kind, std::initializer_list<std::string> more)
{
    std::vector<std::string> options = kind.Options();
    options.insert(options.end(), more);
    return options;
}

std::vector<std::string> First(const std::vector<std::string>& lines, std::size_t n)
{
    return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size()))};
}

class FailingBoards : public ::testing::TestWithParam<BoardKind> {};

TEST_P(FailingBoards, UnplugDuringAWriteIsAnIoErrorThatSaysWhatChanged)
{
    LabBoard board(With(GetParam(), {"--unplug-after", "40"}));
    ASSERT_TRUE(board.Ready());
    const auto tool = RunProgram(TOOL_PROGRAM, {"write", SAMPLE_FILE});
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_EQ(tool.err, "velmorpe-tool write: device I/O error after registers 1 to 39 changed: the board holds a mix "
                        "of the old and the new configuration; write again\n");
    EXPECT_EQ(board.Reports(), First(WritesOf(SampleImage()), 40));
    EXPECT_TRUE(board.Ended(std::chrono::seconds(10)));

    LabBoard again(With(GetParam(), {"--unplug-after", "40"}));
    ASSERT_TRUE(again.Ready());
    const auto loader = RunProgram(LOADVPE_PROGRAM, {SAMPLE_FILE});
    EXPECT_EQ(loader.exitCode, 2);
    EXPECT_EQ(loader.out, "\nError: Device I/O Error\n\n");
    EXPECT_EQ(again.Reports(), First(WritesOf(SampleImage()), 40));
}

TEST_P(FailingBoards, ABoardThatStopsAnsweringFailsTheWrite)
{
    LabBoard board(With(GetParam(), {"--silent-after", "40"}));
    ASSERT_TRUE(board.Ready());
    const auto run = RunProgram(TOOL_PROGRAM, {"write", SAMPLE_FILE});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("after registers 1 to 40 changed"), std::string::npos) << run.err;
    EXPECT_EQ(board.Reports(), First(WritesOf(SampleImage()), 41));
}

TEST_P(FailingBoards, AShortAnswerIsNoAnswer)
{
    LabBoard board(With(GetParam(), {"--registers", SAMPLE_FILE, "--short-at", "30"}));
    ASSERT_TRUE(board.Ready());
    const auto folder = TestFolder();
    const auto run = RunProgram(TOOL_PROGRAM, {"read", "-o", (folder / "backup.VPE").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "velmorpe-tool read: device I/O error while reading the board\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "backup.VPE"));
    EXPECT_EQ(board.Reports(), First(ReadsOfEveryRegister(), 30));
}

TEST_P(FailingBoards, AnswersTooLateFailTheReadAndAnswersInTimeCount)
{
    LabBoard late(With(GetParam(), {"--registers", SAMPLE_FILE, "--answer-delay-ms", "1300"}));
    ASSERT_TRUE(late.Ready());
    const auto folder = TestFolder();
    auto run = RunProgram(TOOL_PROGRAM, {"read", "-o", (folder / "backup.VPE").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "backup.VPE"));
    EXPECT_EQ(late.Reports(), First(ReadsOfEveryRegister(), 1));
    late.Unplug();

    LabBoard slow(With(GetParam(), {"--serial", "1234", "--answer-delay-ms", "300"}));
    ASSERT_TRUE(slow.Ready());
    run = RunProgram(TOOL_PROGRAM, {"list"});
    EXPECT_EQ(run.out, "1 " + SerialText("1234") + "\n");
}

INSTANTIATE_TEST_SUITE_P(Boards, FailingBoards, ::testing::Values(kUhid, kUsbip),
                         [](const auto& test) { return test.param.Name(); });

TEST(RefusedReports, ARefusedReportFailsTheWriteAtOnce)
{
    LabBoard board(With(kUsbip, {"--fail-at", "40"}));  // USB stalls it; uhid cannot refuse a report
    ASSERT_TRUE(board.Ready());
    const auto run = RunProgram(TOOL_PROGRAM, {"write", SAMPLE_FILE});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("after registers 1 to 39 changed"), std::string::npos) << run.err;
    EXPECT_EQ(board.Reports(), First(WritesOf(SampleImage()), 40));
}

// Input reports that are not the answer arrive while a program waits for one.
enum class Operation { WriteWithVerify, Read, SerialQuery };

struct Interruption {
    const char* name;
    BoardKind kind;
    const char* fault;  // the emulator's option
    Operation operation;
};
void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

class OtherReportsBeforeTheAnswer : public ::testing::TestWithParam<Interruption> {};

TEST_P(OtherReportsBeforeTheAnswer, LeaveTheResultRight)
{
    const Interruption& c = GetParam();
    const auto folder = TestFolder();
    switch (c.operation) {
    case Operation::WriteWithVerify: {
        LabBoard board(With(c.kind, {c.fault, "30,120"}));
        ASSERT_TRUE(board.Ready());
        const auto run = RunProgram(TOOL_PROGRAM, {"write", SAMPLE_FILE, "--verify"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(board.Reports(), Join({WritesOf(SampleImage()), {WriteLine(254, 154)}, ReadsOfEveryRegister()}));
        break;
    }
    case Operation::Read: {
        LabBoard board(With(c.kind, {"--registers", SAMPLE_FILE, c.fault, "2,30,94"}));
        ASSERT_TRUE(board.Ready());
        const auto run = RunProgram(TOOL_PROGRAM, {"read", "-o", (folder / "backup.VPE").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadBytes(folder / "backup.VPE"), SampleFileBytes());
        EXPECT_EQ(board.Reports(), ReadsOfEveryRegister());
        break;
    }
    case Operation::SerialQuery: {
        // The query is report 95, after a backup: an old answer is a register's.
        LabBoard board(With(c.kind, {"--serial", "1234", "--registers", SAMPLE_FILE, c.fault, "95"}));
        ASSERT_TRUE(board.Ready());
        EXPECT_EQ(RunProgram(TOOL_PROGRAM, {"read", "-o", (folder / "backup.VPE").string()}).exitCode, 0);
        const auto run = RunProgram(TOOL_PROGRAM, {"list"});
        EXPECT_EQ(run.out, "1 " + SerialText("1234") + "\n");
        EXPECT_EQ(board.Reports(), Join({ReadsOfEveryRegister(), {SerialQueryLine()}}));
        break;
    }
    }
}

const BoardKind kUsbipUnnumbered{"usbip", "unnumbered"};

INSTANTIATE_TEST_SUITE_P(
    Boards, OtherReportsBeforeTheAnswer,
    ::testing::Values(
        Interruption{"key_during_write_uhid", kUhid, "--key-press-at", Operation::WriteWithVerify},
        Interruption{"key_during_read_uhid", kUhid, "--key-press-at", Operation::Read},
        Interruption{"key_during_serial_query_uhid", kUhid, "--key-press-at", Operation::SerialQuery},
        Interruption{"key_during_read_usbip", kUsbip, "--key-press-at", Operation::Read},
        Interruption{"key_during_serial_query_usbip", kUsbip, "--key-press-at", Operation::SerialQuery},
        Interruption{"key_on_its_own_interface_usbip", kUsbipUnnumbered, "--key-press-at", Operation::Read},
        Interruption{"stale_answer_during_read_uhid", kUhid, "--stale-at", Operation::Read},
        Interruption{"stale_answer_during_serial_query_uhid", kUhid, "--stale-at", Operation::SerialQuery},
        Interruption{"stale_answer_during_read_usbip", kUsbipUnnumbered, "--stale-at", Operation::Read}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vpe::lab
