// SPDX-License-Identifier: MIT
// list, read and write against simulated boards, checked by the reports they log.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "device/permission_help.h"
#include "device/units.h"
#include "support/sim_fixture.h"
#include "tool_run.h"

namespace vpe {
namespace {

using test::ReadLine;
using test::SerialQueryLine;
using test::SimBoard;
using test::SimDir;
using test::WriteLine;

// Runs the tool's board commands in this process and compares exit status, output, error text and
// saved files with what is expected. Tests put board files into a SimDir, run commands through the
// fixture's library, then look at the log, the registers or the output file. ProbeLog, ReadLog and
// WriteLog build the exact sequence a command should leave, so an extra, lost or reordered report
// fails the comparison. Table rows carry lambdas that prepare the folder before the command runs;
// they get just the SimDir, which is why they use the free PutBoard and not the fixture's.
const std::string kClosingLine = "02 81 00 fe 9a 00";

// Writes one board file whose registers hold the image. With failAt set, the report for that
// register fails: 30 lets registers 1 to 29 through, and 254 hits the closing report, whose fourth
// byte is fe. Left empty, no register is made to fail.
void PutBoard(const SimDir& dir, int unit, const std::string& serial, const ConfigImage& image,
              std::optional<int> failAt = {})
{
    SimBoard board = SimBoard::WithSerial(serial);
    board.registers = test::RegistersOf(image);
    board.failAtRegister = failAt;
    dir.WriteBoard(unit, board);
}

class BoardCommands : public ::testing::Test {
protected:
    void SetUp() override { dir.Activate(); }

    // Every run of a test shares the one library object, so a handle the test itself holds open is
    // seen by the command as well.
    test::ToolRun Run(const std::vector<std::string>& args) { return test::RunInProcess(*lib, args); }
    std::string PathOf(const std::string& name) const { return (dir.Path() / name).string(); }

    void PutBoard(int unit, const std::string& serial, const ConfigImage& image, std::optional<int> failAt = {})
    {
        // The member hides the free function of the same name, so the call has to be qualified.
        vpe::PutBoard(dir, unit, serial, image, failAt);
    }

    // The registers 1..93 of a board, as an image.
    ConfigImage BoardImage(int unit) const
    {
        // Register r sits at index r of the image. Index 0 is no register and gets the tag, so
        // that the result can be compared with a whole image. Register 94, which the commands also
        // read and write, is left out.
        const auto registers = dir.Registers(unit);
        ConfigImage image{};
        image[0] = kImageTag;
        for (std::size_t r = 1; r <= 93; ++r)
            image[r] = static_cast<std::uint8_t>(registers[r]);
        return image;
    }

    SimDir dir;
    // Made before SetUp activates the folder, and kept while some tests point VELMORPE_SIMULATOR
    // elsewhere. These tests therefore need a library that looks the folder up when it is used,
    // not when it is made.
    std::unique_ptr<HidLibrary> lib = MakeLinkedHidLibrary();
};

// What a board logs when it is only asked for its serial number: by list, or by a command that is
// searching for a serial number.
std::vector<std::string> ProbeLog() { return {"open", SerialQueryLine(), "close"}; }

// A full read in ascending order under one open: 94 reads between open and close, 96 lines in all.
std::vector<std::string> ReadLog()
{
    std::vector<std::string> lines{"open"};
    for (int r = 1; r <= 94; ++r)
        lines.push_back(ReadLine(r));
    lines.push_back("close");
    return lines;
}

// A full write: open, 94 registers in ascending order, the closing report, close, 97 lines in all.
// The order matters to the failure messages, which name the registers changed so far as a range
// starting at 1.
std::vector<std::string> WriteLog(const ConfigImage& image)
{
    std::vector<std::string> lines{"open"};
    for (int r = 1; r <= 94; ++r)
        lines.push_back(WriteLine(r, RegisterValue(image, r)));
    lines.push_back(kClosingLine);
    lines.push_back("close");
    return lines;
}

// --- list --------------------------------------------------------------------

struct ListCase {
    const char* name;
    std::map<int, std::string> boards;  // unit -> serial characters
    std::set<int> failOpen;
    // The whole of standard output; err below is the whole of standard error. Both are compared
    // for equality, so a stray line fails the row.
    std::string expected;
    std::string err;
    int code = 0;
    friend void PrintTo(const ListCase& row, std::ostream* out) { *out << row.name; }
};

// BoardCommands is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would add a second Test base.
class ListBoards : public BoardCommands, public ::testing::WithParamInterface<ListCase> {};

// No board at all is an empty list and status 0, so that a script can tell it from a board
// that is there but cannot be listed (status 1).
TEST_P(ListBoards, PrintsUnitAndSerialTextPairingEveryOpenWithAClose)
{
    for (const auto& [unit, serial] : GetParam().boards) {
        SimBoard board = SimBoard::WithSerial(serial);
        board.failOpen = GetParam().failOpen.contains(unit);
        dir.WriteBoard(unit, board);
    }
    const auto run = Run({"list"});
    EXPECT_EQ(run.code, GetParam().code);
    EXPECT_EQ(run.out, GetParam().expected);
    EXPECT_EQ(run.err, GetParam().err);
    // A board whose open fails logs nothing at all, not even the attempt. The others must show the
    // serial query and the close that belongs to their open.
    for (const auto& [unit, serial] : GetParam().boards)
        EXPECT_EQ(dir.LogLines(unit), GetParam().failOpen.contains(unit) ? std::vector<std::string>{} : ProbeLog())
            << "unit " << unit;
}

// In these rows the listed text is the serial without leading zeros, followed by the last digit of
// its digit sum: 0123 gives 123 and 6, 1234 sums to 10 and gives 12340, and 0000 keeps one zero
// and gives 00. In control_characters the final 2 is that added digit, not part of the escape
// before it.
INSTANTIATE_TEST_SUITE_P(
    , ListBoards,
    ::testing::Values(ListCase{"no_board", {}, {}, "", "velmorpe-tool list: no board found\n", 0},
                      ListCase{"one_board", {{1, "0123"}}, {}, "1 1236\n", "", 0},
                      ListCase{"two_boards", {{1, "0123"}, {2, "1234"}}, {}, "1 1236\n2 12340\n", "", 0},
                      ListCase{"gap_at_unit_2", {{1, "A1"}, {3, "0000"}}, {}, "1 A11\n3 00\n", "", 0},
                      ListCase{
                          "unit_that_will_not_open",
                          {{1, "12"}, {2, "34"}},
                          {2},
                          "1 123\n2 unknown\n",
                          "velmorpe-tool list: board 2 could not be opened: its board file makes every open fail\n",
                          1},
                      // A terminal title sequence in the serial bytes stays on the page.
                      ListCase{"control_characters", {{1, "\x1B]2\a"}}, {}, "1 \\x1B]2\\x072\n", "", 0}),
    [](const auto& test) { return std::string(test.param.name); });

// A board that is there but cannot be opened is listed with its reason, and a command that
// asks for a board by serial number gives that reason, never that there is no such board.
struct UnopenedBoard {
    const char* name;
    std::function<void(const SimDir&)> setUp;  // unit 1, which answers "1001" when it opens
    bool held;  // another handle holds unit 1 open
    std::string reason;  // @ is unit 1's board file
    friend void PrintTo(const UnopenedBoard& row, std::ostream* out) { *out << row.name; }
};

// Unit 1 cannot be opened in any row, while unit 2 can. This shows that one bad board neither
// hides the others from list nor drops out of the error when a search by serial number finds no
// match.
class UnopenedBoards : public BoardCommands, public ::testing::WithParamInterface<UnopenedBoard> {};

TEST_P(UnopenedBoards, AreListedWithTheirReasonWhichCommandsBySerialGiveToo)
{
    GetParam().setUp(dir);
    PutBoard(2, "1002", DefaultImage());
    // A valid file, so that write gets past its file checks and fails because of the board.
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    DeviceHandle holder{};
    if (GetParam().held) {
        // Opened after setUp, since the board file must exist first. The handle comes from the
        // same library the commands use, so a second open must be refused even within one process.
        ASSERT_EQ(lib->Open(kProductId, holder, 1), 0);
    }
    std::string reason = GetParam().reason;
    // Only the truncated_board_file row names the board file, so a missing placeholder is normal
    // here.
    if (const auto at = reason.find('@'); at != std::string::npos)
        reason.replace(at, 1, dir.UnitFile(1).string());

    const auto list = Run({"list"});
    EXPECT_EQ(list.code, 1);
    // Unit 2 holds 1002, listed as 10023. Unit 1 keeps its line although its serial number could
    // not be asked for.
    EXPECT_EQ(list.out, "1 unknown\n2 10023\n");
    EXPECT_EQ(list.err, "velmorpe-tool list: " + reason + "\n");

    // Taken before the commands so that the comparison at the end proves that the refused write
    // left the board file byte for byte as it was.
    const auto boardBefore = test::FileContents(dir.UnitFile(1));
    // 10012 is the listed form of unit 1's 1001. Unit 2 does not match it, and the tool cannot
    // know what unit 1 holds, so the message speaks of boards that could be opened and adds the
    // reason for the other one.
    const std::string bySerial = ": no board that could be opened has serial number 10012; " + reason + "\n";
    const std::vector<std::vector<std::string>> commands{{"show", "board:10012"},
                                                         {"write", PathOf("in.VPE"), "--serial", "10012"},
                                                         {"read", "--serial", "10012", "-o", PathOf("out.VPE")}};
    for (const auto& args : commands) {
        const auto run = Run(args);
        EXPECT_EQ(run.code, 1) << args[0];
        EXPECT_EQ(run.err, "velmorpe-tool " + args[0] + bySerial);
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.VPE")));
    EXPECT_EQ(test::FileContents(dir.UnitFile(1)), boardBefore);
    // The checks after the open are all EXPECTs, which do not leave the test, so the handle is
    // given back even when one of them fails.
    if (GetParam().held)
        lib->Close(holder);
}

// Each row needs its own reason text. The truncated file breaks off inside a key and so is not
// JSON, while the last two rows are well-formed files that ask for the open to fail.
INSTANTIATE_TEST_SUITE_P(
    , UnopenedBoards,
    ::testing::Values(
        UnopenedBoard{"held_by_another_program", [](const SimDir& d) { PutBoard(d, 1, "1001", DefaultImage()); }, true,
                      "board 1 could not be opened: another program holds it"},
        UnopenedBoard{"truncated_board_file",
                      [](const SimDir& d) { d.WriteRawBoard(1, R"({"serial": [49, 48, 48, 49], "regis)"); }, false,
                      "board 1 could not be opened: its board file @ is not JSON"},
        UnopenedBoard{"every_open_fails",
                      [](const SimDir& d) {
                          SimBoard board = SimBoard::WithSerial("1001");
                          board.failOpen = true;
                          d.WriteBoard(1, board);
                      },
                      false, "board 1 could not be opened: its board file makes every open fail"},
        UnopenedBoard{"no_permission",
                      [](const SimDir& d) {
                          SimBoard board = SimBoard::WithSerial("1001");
                          board.failOpen = true;
                          // Changes how the failed open is reported: with this set the error is
                          // the permission text, without it the text about the board file.
                          board.failOpenAs = "no_permission";
                          d.WriteBoard(1, board);
                      },
                      false, "no permission to open board 1\n" + NoPermissionHelp()}),
    [](const auto& test) { return std::string(test.param.name); });

// A board that is plugged in but that this user may not open: each command says so and how
// to allow it, never that there is no board.
TEST_F(BoardCommands, BoardWithoutPermissionIsToldWithTheFix)
{
    SimBoard board = SimBoard::WithSerial("1");
    board.failOpen = true;
    board.failOpenAs = "no_permission";
    dir.WriteBoard(1, board);
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    // None of these names a serial number, so this covers the path that takes the first board,
    // next to the search by serial number tested above.
    const std::vector<std::vector<std::string>> commands{
        {"list"}, {"read", "-o", PathOf("out.VPE")}, {"write", PathOf("in.VPE")}};
    for (const auto& args : commands) {
        const auto run = Run(args);
        EXPECT_EQ(run.code, 1) << args[0];
        EXPECT_NE(run.err.find(args[0] + ": no permission to open board 1\n" + NoPermissionHelp() + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("no board found"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.VPE")));
    // No report may reach a board that was not opened, so its log stays empty through all three
    // commands.
    EXPECT_TRUE(dir.LogLines(1).empty());
}

TEST_F(BoardCommands, ListShowsAnUnansweredSerialQueryAsUnknownNotAsZero)
{
    dir.WriteBoard(1, SimBoard::WithSerial("0123"));
    SimBoard silent = SimBoard::WithSerial("0456");
    // This board opens but its serial query fails, unlike failOpen, where there is no handle to
    // ask through.
    silent.failSerialQuery = true;
    dir.WriteBoard(2, silent);
    const auto run = Run({"list"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "1 1236\n2 unknown\n");
    EXPECT_EQ(run.err, "velmorpe-tool list: warning: board 2 did not answer the serial-number query; its serial "
                       "number is unknown\n");
    // The failed query is logged with its failure mark, and the close must still follow: an error
    // between open and close may not leak the handle.
    EXPECT_EQ(dir.LogLines(2), (std::vector<std::string>{"open", SerialQueryLine(true), "close"}));
}

// --- read --------------------------------------------------------------------

TEST_F(BoardCommands, ReadSavesTheFirstBoardReadingEachRegisterOnce)
{
    PutBoard(1, "0123", test::SampleImage());
    const auto run = Run({"read", "-o", PathOf("out.VPE")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(test::FileContents(PathOf("out.VPE")), test::Encoded(test::SampleImage()));
    // Without --serial there is no query: the first board is opened once and read straight
    // through.
    EXPECT_EQ(dir.LogLines(1), ReadLog());
    // A leftover entry with this prefix would mean that a temporary output file was not renamed or
    // removed.
    EXPECT_TRUE(test::EntriesStarting(dir.Path(), "out.VPE.tmp").empty());
}

// Serial 1234 is asked for as 12340, the form list prints, with the added digit.
TEST_F(BoardCommands, ReadBySerialReadsThatBoardAndOnlyProbesTheOthers)
{
    PutBoard(1, "0123", DefaultImage());
    PutBoard(2, "1234", test::SampleImage());
    const auto run = Run({"read", "--serial=12340", "-o", PathOf("two.VPE")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(test::FileContents(PathOf("two.VPE")), test::Encoded(test::SampleImage()));
    EXPECT_EQ(dir.LogLines(1), ProbeLog());
    // The matching board is opened twice: once for the query, then closed and opened again for the
    // read. That makes 3 lines and 96 lines, 99 in all.
    std::vector<std::string> unit2 = ProbeLog();
    for (const auto& line : ReadLog())
        unit2.push_back(line);
    EXPECT_EQ(dir.LogLines(2), unit2);
}

// A read that must fail. extraArgs are appended after the output option, and message is a part of
// the error text, not the whole of it.
struct ReadFailure {
    const char* name;
    std::function<void(const SimDir&)> setUp;
    std::vector<std::string> extraArgs;
    std::string message;
    friend void PrintTo(const ReadFailure& row, std::ostream* out) { *out << row.name; }
};

class ReadFailures : public BoardCommands, public ::testing::WithParamInterface<ReadFailure> {};

// Runs the same failing read twice, first over an existing file, which must keep its bytes, then
// to a new path, which must not come into being.
TEST_P(ReadFailures, LeaveTheOutputAsItWas)
{
    GetParam().setUp(dir);
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    test::WriteBytes(PathOf("keep.VPE"), old);
    std::vector<std::string> args{"read", "-o", PathOf("keep.VPE")};
    args.insert(args.end(), GetParam().extraArgs.begin(), GetParam().extraArgs.end());
    auto run = Run(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(test::FileContents(PathOf("keep.VPE")), old);

    // Index 2 is the path after -o. The extra arguments were appended behind it, so they stay in
    // place for the second run.
    args[2] = PathOf("new.VPE");
    run = Run(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_FALSE(std::filesystem::exists(PathOf("new.VPE")));
    EXPECT_TRUE(test::EntriesStarting(dir.Path(), "keep.VPE.tmp").empty());
    EXPECT_TRUE(test::EntriesStarting(dir.Path(), "new.VPE.tmp").empty());
}

// In report_fails_midway registers 1 to 49 are read before the failure at 50, so the tool already
// holds part of an image and still may not save it.
INSTANTIATE_TEST_SUITE_P(, ReadFailures,
                         ::testing::Values(ReadFailure{"no_board", [](const SimDir&) {}, {}, "no board found"},
                                           ReadFailure{"report_fails_midway",
                                                       [](const SimDir& d) { PutBoard(d, 1, "1", DefaultImage(), 50); },
                                                       {},
                                                       "device I/O error"},
                                           ReadFailure{"unknown_serial",
                                                       [](const SimDir& d) { PutBoard(d, 1, "1", DefaultImage()); },
                                                       {"--serial", "999"},
                                                       "no board with serial number 999"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(BoardCommands, ReadIntoAMissingFolderSaysWhere)
{
    // The board is there and readable, so the missing folder is the only cause of failure.
    PutBoard(1, "1", DefaultImage());
    const auto run = Run({"read", "-o", PathOf("no/such/dir/x.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("no/such/dir/x.VPE"), std::string::npos) << run.err;
}

// --- write -------------------------------------------------------------------

TEST_F(BoardCommands, WriteSendsEveryRegisterThenTheClosingReport)
{
    PutBoard(1, "1", DefaultImage());
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto run = Run({"write", PathOf("in.VPE")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The whole log is compared, which also shows that no serial query is sent when no serial
    // number is asked for.
    EXPECT_EQ(dir.LogLines(1), WriteLog(test::SampleImage()));
    EXPECT_EQ(BoardImage(1), test::SampleImage());
}

TEST_F(BoardCommands, WriteBySerialLeavesTheOtherBoardAlone)
{
    PutBoard(1, "0123", DefaultImage());
    PutBoard(2, "1234", DefaultImage());
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto run = Run({"write", PathOf("in.VPE"), "--serial", "12340"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(BoardImage(2), test::SampleImage());
    EXPECT_EQ(BoardImage(1), DefaultImage());
    // Unit 1 was asked for its serial number and closed; not one register report went to it.
    EXPECT_EQ(dir.LogLines(1), ProbeLog());
}

struct RefusedFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;
    friend void PrintTo(const RefusedFile& row, std::ostream* out) { *out << row.name; }
};

// Builds the refused files from one valid file by a single change each, so that a row can fail for
// no other reason than the one it names.
std::vector<RefusedFile> RefusedFiles()
{
    auto valid = test::Encoded(test::SampleImage());
    auto longer = valid;
    longer.push_back(0);
    auto shorter = valid;
    shorter.pop_back();
    auto wrongTag = valid;
    // Scrambling is an XOR, so applying kFileScramble again gives back Z, and the file is read
    // with a tag that is not the expected one.
    wrongTag[0] = 'Z' ^ kFileScramble;
    ConfigImage highFlags = test::SampleImage();
    // 0x18 is 24, that is 16 + 8, so one bit lies above 15. Input indexes start at 0, which is why
    // index 2 is reported as Input3.
    highFlags[FlagsOffset(2)] = 0x18;
    // One byte too many is reported with the count, while a short or empty file is just said not
    // to be a configuration file.
    return {{"earlier_format", test::EarlierFile(4, 1), "earlier-format file"},
            {"95_bytes", longer, "holds 95 bytes; a configuration file holds exactly 94"},
            {"93_bytes", shorter, "is not a configuration file"},
            {"unknown_tag", wrongTag, "is not a configuration file"},
            {"empty", {}, "is not a configuration file"},
            // What LoadVPE refuses, with its reason, unless --force is given.
            {"input_flags_above_15", test::Encoded(highFlags),
             "(Input3 has flag bits above 15, which LoadVPE refuses); --force writes it anyway"}};
}

class WriteRefuses : public BoardCommands, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(WriteRefuses, WithoutTouchingTheBoard)
{
    PutBoard(1, "1", DefaultImage());
    test::WriteBytes(PathOf("bad.VPE"), GetParam().bytes);
    const auto run = Run({"write", PathOf("bad.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // An empty log means that the board was not even opened: the file must be judged first, since
    // a write that has started cannot be taken back.
    EXPECT_TRUE(dir.LogLines(1).empty());
}

INSTANTIATE_TEST_SUITE_P(, WriteRefuses, ::testing::ValuesIn(RefusedFiles()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(BoardCommands, WriteForceSendsWhatLoadVPERefuses)
{
    PutBoard(1, "1", DefaultImage());
    ConfigImage image = test::SampleImage();
    image[FlagsOffset(2)] = 0x18;
    test::WriteBytes(PathOf("high.VPE"), test::Encoded(image));
    const auto run = Run({"write", PathOf("high.VPE"), "--force"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The same image as the input_flags_above_15 row. With --force it must arrive unchanged, so
    // the log holds 0x18 and not a value cut down to 15.
    EXPECT_EQ(dir.LogLines(1), WriteLog(image));
}

// A write that fails says what the board now holds, and "no board found" only for no board.
struct WriteFailure {
    const char* name;
    std::function<void(const SimDir&)> setUp;
    std::string message;
    friend void PrintTo(const WriteFailure& row, std::ostream* out) { *out << row.name; }
};

class WriteFailures : public BoardCommands, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(WriteFailures, SayWhatTheBoardHolds)
{
    GetParam().setUp(dir);
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto run = Run({"write", PathOf("in.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// The message depends on how far the write came. A failure at register 1 means nothing changed, at
// 30 that registers 1 to 29 are new and the rest old, and at 254 that all registers are new but
// the closing report was lost.
INSTANTIATE_TEST_SUITE_P(
    , WriteFailures,
    ::testing::Values(
        WriteFailure{"no_board", [](const SimDir&) {}, "write: no board found\n"},
        WriteFailure{"unreadable_board_file", [](const SimDir& d) { d.WriteRawBoard(1, "{not json"); },
                     "could not be opened: its board file"},
        WriteFailure{"first_register", [](const SimDir& d) { PutBoard(d, 1, "1", DefaultImage(), 1); },
                     "before any register changed: the board still holds its previous configuration"},
        WriteFailure{"register_30", [](const SimDir& d) { PutBoard(d, 1, "1", DefaultImage(), 30); },
                     "after registers 1 to 29 changed: the board holds a mix of the old and the new configuration; "
                     "write again"},
        WriteFailure{"closing_report", [](const SimDir& d) { PutBoard(d, 1, "1", DefaultImage(), 254); },
                     "every register was written, but the board was not told that the write ended"}),
    [](const auto& test) { return std::string(test.param.name); });

#ifndef _WIN32
// A simulated board the library refuses for its folder or its files: the reason is what is
// wrong with them, never "another program holds it".
struct RefusedUnit {
    const char* name;
    std::function<bool(const SimDir&)> setUp;  // false: cannot be set up for this user
    std::string message;
    friend void PrintTo(const RefusedUnit& row, std::ostream* out) { *out << row.name; }
};

class RefusedUnits : public BoardCommands, public ::testing::WithParamInterface<RefusedUnit> {};

// The board file is written first and is valid, so what setUp then does to the folder or its files
// is the only thing wrong.
TEST_P(RefusedUnits, SayWhatIsWrong)
{
    PutBoard(1, "1", DefaultImage());
    if (!GetParam().setUp(dir))
        GTEST_SKIP() << "cannot be set up for this user";
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto run = Run({"write", PathOf("in.VPE")});
    // Undone after the run, which has to see the changed permissions, and before the checks, so
    // that the folder is usable again whatever they find.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(run.code, 1);
    std::string message = GetParam().message;
    // Every row must contain the placeholder: replace throws when find returns npos.
    message.replace(message.find('@'), 1, dir.Path().string());
    EXPECT_EQ(run.err, "velmorpe-tool write: board 1 could not be opened: " + message + "\n");
}

// Some rows depend on the user. Only root can give the folder away, so the ID is tested before
// chown is tried; the read-only lock is the opposite case, as root could still write to it.
INSTANTIATE_TEST_SUITE_P(
    , RefusedUnits,
    ::testing::Values(
        RefusedUnit{"folder_others_can_write",
                    [](const SimDir& d) {
                        std::filesystem::permissions(d.Path(), std::filesystem::perms::all);
                        return true;
                    },
                    "its folder @ is writable by other users, so its boards are not used"},
        RefusedUnit{"folder_of_another_user",
                    [](const SimDir& d) { return ::geteuid() == 0 && ::chown(d.Path().c_str(), 65534, 65534) == 0; },
                    "its folder @ belongs to another user, so its boards are not used"},
        RefusedUnit{"lock_is_a_link",
                    [](const SimDir& d) {
                        // The target need not exist. The link itself must be refused, before
                        // anything is opened through it.
                        std::filesystem::create_symlink("/tmp/elsewhere", d.Path() / "unit1.lock");
                        return true;
                    },
                    "@/unit1.lock is a link, which is never followed"},
        RefusedUnit{"log_is_a_fifo",
                    [](const SimDir& d) { return ::mkfifo((d.Path() / "unit1.log").c_str(), 0600) == 0; },
                    "@/unit1.log is not a regular file"},
        RefusedUnit{"lock_this_user_may_not_write",
                    [](const SimDir& d) {
                        test::WriteText(d.Path() / "unit1.lock", "");
                        std::filesystem::permissions(d.Path() / "unit1.lock", std::filesystem::perms::owner_read);
                        return ::geteuid() != 0;  // root may write it all the same
                    },
                    "@/unit1.lock cannot be written: Permission denied"},
        RefusedUnit{"board_file_with_a_nul",
                    [](const SimDir& d) {
                        d.WriteRawBoard(1, std::string("{\"serial\": [1,2,3,4], \"registers\": []}\n") + '\0' + "{");
                        return true;
                    },
                    "its board file @/unit1.json holds a NUL byte at line 2, column 1"}),
    [](const auto& test) { return std::string(test.param.name); });
#endif

#ifndef _WIN32
// VELMORPE_SIMULATOR naming what is no folder: the simulated boards cannot be used, which is
// what each command says, never that there is no board.
TEST_F(BoardCommands, ASimulatorFolderThatIsNoFolderIsSaid)
{
    // Written under dir by its full path, so the changed environment variable does not affect
    // where write finds its input.
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    test::WriteText(PathOf("plain"), "");
    const std::vector<std::pair<std::string, std::string>> folders{
        {PathOf("missing"), "cannot be used: No such file or directory"}, {PathOf("plain"), "is not a directory"}};
    for (const auto& [folder, problem] : folders) {
        ::setenv("VELMORPE_SIMULATOR", folder.c_str(), 1);
        // The two commands word it differently: list speaks of the folder as a whole, while write
        // reports it as the reason why board 1 could not be opened.
        const auto list = Run({"list"});
        EXPECT_EQ(list.code, 1);
        EXPECT_EQ(list.out, "");
        EXPECT_EQ(list.err, "velmorpe-tool list: the simulated boards' folder " + folder + " (VELMORPE_SIMULATOR) " +
                                problem + "\n");
        const auto write = Run({"write", PathOf("in.VPE")});
        EXPECT_EQ(write.code, 1);
        EXPECT_EQ(write.err, "velmorpe-tool write: board 1 could not be opened: its folder " + folder + " " + problem +
                                 ", so its boards are not used\n");
    }
}

// A board folder on a read-only file system is said to be one, not held by another program.
TEST_F(BoardCommands, AReadOnlyBoardFolderIsSaidToBeOne)
{
    // Mounting needs privileges, so the test skips itself for most users. Marking the tree private
    // after unshare keeps the new mount from spreading to the namespace the process came from.
    const std::filesystem::path mount = dir.Path() / "ro";
    std::filesystem::create_directory(mount);
    // A mount namespace of this process's own: the mount goes with it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "mode=0755") != 0)
        GTEST_SKIP() << "this user cannot mount a file system";
    // Both files must be made before the remount below, since nothing can be created afterwards.
    // With the lock file already there, the folder being read-only is what stops the open.
    test::WriteText(mount / "unit1.json", R"({"serial": [49, 48, 48, 49], "registers": []})");
    test::WriteText(mount / "unit1.lock", "");
    ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    ::setenv("VELMORPE_SIMULATOR", mount.c_str(), 1);
    // Goes into dir itself, outside the read-only mount.
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto write = Run({"write", PathOf("in.VPE")});
    const auto list = Run({"list"});
    ::umount(mount.c_str());
    // Both commands give the same reason and differ only in the prefix. The text already ends with
    // its newline.
    const std::string reason =
        "board 1 could not be opened: its folder " + mount.string() + " is on a read-only file system\n";
    EXPECT_EQ(write.code, 1);
    EXPECT_EQ(write.err, "velmorpe-tool write: " + reason);
    EXPECT_EQ(list.code, 1);
    EXPECT_EQ(list.out, "1 unknown\n");
    EXPECT_EQ(list.err, "velmorpe-tool list: " + reason);
}
#endif

TEST_F(BoardCommands, WriteOfAMissingFileSaysSo)
{
    // No board is set up either, so the complaint about the file has to come before any search for
    // a board.
    const auto run = Run({"write", PathOf("absent.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("absent.VPE does not exist"), std::string::npos) << run.err;
}

TEST_F(BoardCommands, WriteWithoutABoardFails)
{
    // The counterpart of the missing file: here the input is valid and the board is what is
    // lacking.
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto run = Run({"write", PathOf("in.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("no board found"), std::string::npos) << run.err;
}

TEST_F(BoardCommands, WriteWhoseClosingReportFailsIsAnError)
{
    // 254 is fe in hexadecimal, the register byte of kClosingLine, so all 94 registers succeed and
    // only the last report fails.
    PutBoard(1, "1", DefaultImage(), 254);
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto run = Run({"write", PathOf("in.VPE")});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("device I/O error"), std::string::npos) << run.err;
    auto log = dir.LogLines(1);
    // Guards the index below: with fewer than two lines, size minus 2 would wrap around.
    ASSERT_GE(log.size(), 2u);
    // The failed report is the last thing sent, and the board is closed after it all the same.
    EXPECT_EQ(log[log.size() - 2], kClosingLine + " fail");
    EXPECT_EQ(log.back(), "close");
}

TEST_F(BoardCommands, VerifyReadsBackAfterTheWrite)
{
    PutBoard(1, "1", DefaultImage());
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto run = Run({"write", PathOf("in.VPE"), "--verify"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The read back is a complete second session: the write closes the board, then it is opened
    // again and all 94 registers are read, 97 + 96 = 193 lines.
    auto expected = WriteLog(test::SampleImage());
    for (const auto& line : ReadLog())
        expected.push_back(line);
    EXPECT_EQ(dir.LogLines(1), expected);
}

TEST_F(BoardCommands, VerifyOfAFailingBoardStopsAtTheWrite)
{
    PutBoard(1, "1", DefaultImage(), 30);
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(test::SampleImage()));
    const auto run = Run({"write", PathOf("in.VPE"), "--verify"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("device I/O error after registers 1 to 29 changed"), std::string::npos) << run.err;
    const auto log = dir.LogLines(1);
    EXPECT_EQ(log.back(), "close");
    // A single open shows that no read back was started: after a failed write there is nothing
    // meaningful to compare.
    EXPECT_EQ(std::count(log.begin(), log.end(), "open"), 1);
}

// A board that does not keep what it is told: reads of some registers answer a
// different value. Passes everything else on to the simulated board.
class DriftingLibrary final : public HidLibrary {
public:
    DriftingLibrary(HidLibrary& inner, std::map<int, std::uint8_t> drift) : inner_(inner), drift_(std::move(drift)) {}

    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override
    {
        return inner_.Open(productId, handle, unit);
    }
    std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override
    {
        // The inner library answers first, so the simulated board still logs the read and the
        // changed value replaces a real answer.
        const std::int32_t result = inner_.Exchange(handle, report, answer);
        // Byte 3 of a report is the register number. Building the read report for that number and
        // comparing the whole tells a read from a write of the same register, which must pass
        // unchanged.
        if (result == 0 && report == ReadRegisterReport(report[3]))
            if (const auto it = drift_.find(report[3]); it != drift_.end())
                answer[4] = it->second;
        return result;
    }
    void Close(DeviceHandle& handle) override { inner_.Close(handle); }
    std::optional<std::int32_t> LastError() override { return inner_.LastError(); }

private:
    // Not owned, so the inner library must outlive this object.
    HidLibrary& inner_;
    std::map<int, std::uint8_t> drift_;
};

TEST_F(BoardCommands, VerifyListsWhatTheBoardHoldsOtherwise)
{
    PutBoard(1, "1", DefaultImage());
    ConfigImage image = DefaultImage();
    // Flags 0 is what the message below shows as no modifiers and repeat. Setting it explicitly
    // keeps the expected text independent of the default image.
    image[FlagsOffset(2)] = 0;
    image[KeyOffset(2)] = 82;
    test::WriteBytes(PathOf("in.VPE"), test::Encoded(image));
    // Input 3's key (register 6) and the options (register 93) come back wrong.
    DriftingLibrary drifting(*lib, {{6, 81}, {93, kReverseX}});
    // Writes go through to the simulated board as they are; only the read back differs, so the
    // mismatch comes from the verify step alone.
    const auto run = test::RunInProcess(drifting, {"write", PathOf("in.VPE"), "--verify"});
    // A status of its own, so that a script can tell a board that holds something else from a
    // write that failed.
    EXPECT_EQ(run.code, kExitVerifyMismatch);
    EXPECT_NE(run.err.find("verify failed"), std::string::npos) << run.err;
    // The left side is what the file asked for, key 82, and the right side what the board
    // answered, key 81.
    EXPECT_NE(run.err.find("\n  Input3: Up Arrow, no modifiers, repeat -> Down Arrow, no modifiers, repeat\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("\n  Reverse X Axis: off -> on\n"), std::string::npos) << run.err;
    // Three lines: the heading and the two differences. A further newline would mean that an
    // unchanged setting was listed too.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
}

}  // namespace
}  // namespace vpe
