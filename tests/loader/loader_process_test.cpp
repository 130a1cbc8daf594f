// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "core/config_file.h"
#include "support/run_process.h"
#include "support/sample_image.h"
#include "support/sim_fixture.h"

namespace vpe {
namespace {

using test::ProcessOutcome;
using test::SampleImage;
using test::SerialQueryLine;
using test::SimBoard;
using test::SimDir;
using test::WriteLine;

const std::string kUsage = "Syntax: %p filename [boardID]\n\n"
                           "\t where filename is the name of the file containing\n"
                           "\t the VELMORPE configuration information\n"
                           "\t and boardID is an optional VELMORPE Serial Number. The\n"
                           "\t valid values are located on the lable on the board.\n\n";
const std::string kHelp = "Writes a VELMORPE configuration file into a board.\n\n" + kUsage;
const std::string kSyntax = "\nError: Invalid syntax\n\n" + kUsage;
const std::string kCannotOpen = "\nError: Cannot open the file %f\n\n";
const std::string kBadFormat = "\nError: Bad file format in file %f\n\n";
const std::string kNoBoard = "\nError: Could not find the VELMORPE device\n\n";
const std::string kIoError = "\nError: Device I/O Error\n\n";
const std::string kProgrammed = "\nVELMORPE programmed successfully\n\n";

std::string InvalidBoardId(const std::string& id) { return "\nError: boardID \"" + id + "\" is invalid\n\n" + kUsage; }

std::vector<std::uint8_t> Encoded(const ConfigImage& image)
{
    const FileBytes bytes = EncodeConfigFile(image);
    return {bytes.begin(), bytes.end()};
}

// The files the cases name by key: each written into the test's directory.
std::map<std::string, std::vector<std::uint8_t>> SampleFiles()
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    const auto valid = Encoded(SampleImage());
    files["valid.VPE"] = valid;
    files["empty.VPE"] = {};
    files["short.VPE"] = {valid.begin(), valid.end() - 1};
    auto longer = valid;
    longer.push_back(0xA7);
    files["long.VPE"] = longer;
    std::vector<std::uint8_t> earlier(kFormatOSize, kEarlierScramble);
    earlier[0] = kEarlierTag ^ kFileScramble;
    files["earlier.VPE"] = earlier;
    ConfigImage badFlags = SampleImage();
    badFlags[FlagsOffset(0)] = 16;
    files["input-flags-16.VPE"] = Encoded(badFlags);
    ConfigImage lastInput = SampleImage();
    lastInput[FlagsOffset(35)] = 0xFF;
    files["input36-flags-255.VPE"] = Encoded(lastInput);
    ConfigImage auxFlags = SampleImage();
    auxFlags[FlagsOffset(36)] = 16;
    auxFlags[KeyOffset(36)] = 3;  // not in the key table: not checked
    auxFlags[kOptionsOffset] = 0xE0;
    files["aux-flags-16.VPE"] = Encoded(auxFlags);
    return files;
}

class LoaderProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.Activate();
        for (const auto& [name, bytes] : SampleFiles()) {
            std::ofstream out(sim.Path() / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::filesystem::create_directory(sim.Path() / "subdir");
    }

    std::string FilePath(const std::string& name) const { return (sim.Path() / name).string(); }

    // Runs LoadVPE; "@name" arguments become paths in the test's directory.
    ProcessOutcome Run(std::vector<std::string> args, const std::string& argv0 = LOADVPE_PATH)
    {
        for (std::string& arg : args)
            if (arg.starts_with("@"))
                arg = FilePath(arg.substr(1));
        ProcessOutcome outcome = test::RunProcess(LOADVPE_PATH, argv0, args);
        EXPECT_EQ(outcome.err, "") << "nothing may reach standard error";
        return outcome;
    }

    void PlugBoard(int unit, std::string_view serial = "0123", std::optional<int> failAt = {})
    {
        SimBoard board = SimBoard::WithSerial(serial);
        board.registers.assign(95, 0x55);
        board.failAtRegister = failAt;
        sim.WriteBoard(unit, board);
    }

    static std::vector<std::string> ProgramLog(int reports, bool lastFails = false)
    {
        const ConfigImage image = SampleImage();
        std::vector<std::string> lines{"open"};
        for (int r = 1; r <= reports; ++r)
            lines.push_back(WriteLine(r, r == 94 ? 0 : image[r], lastFails && r == reports));
        lines.push_back("close");
        return lines;
    }

    static std::vector<std::string> ProbeLog() { return {"open", SerialQueryLine(), "close"}; }

    SimDir sim;
};

enum class Board { None, Present, FailsOpen, FailsAt10 };

struct MessageCase {
    const char* name;
    std::vector<std::string> args;
    Board board;
    std::string out;  // %p: the program name, %f: the first argument
    int exitCode;
    bool boardTouched;
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class Messages : public LoaderProcess, public ::testing::WithParamInterface<MessageCase> {};

std::string Substitute(std::string text, const std::string& program, const std::string& file)
{
    for (const auto& [key, value] : {std::pair{"%p", program}, std::pair{"%f", file}})
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, 2, value);
    return text;
}

TEST_P(Messages, PrintsOneMessageAndExitsWithItsCode)
{
    const MessageCase& c = GetParam();
    if (c.board == Board::Present)
        PlugBoard(1);
    if (c.board == Board::FailsAt10)
        PlugBoard(1, "0123", 10);
    if (c.board == Board::FailsOpen) {
        SimBoard board;
        board.failOpen = true;
        sim.WriteBoard(1, board);
    }
    const ProcessOutcome outcome = Run(c.args);
    const std::string file = c.args.empty()               ? ""
                             : c.args[0].starts_with("@") ? FilePath(c.args[0].substr(1))
                                                          : c.args[0];
    EXPECT_EQ(outcome.out, Substitute(c.out, LOADVPE_PATH, file));
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(!sim.LogLines(1).empty(), c.boardTouched);
}

INSTANTIATE_TEST_SUITE_P(
    LoadVPE, Messages,
    ::testing::Values(
        MessageCase{"NoArguments", {}, Board::Present, kSyntax, 1, false},
        MessageCase{"Help", {"--help"}, Board::Present, kHelp, 0, false},
        MessageCase{"Version", {"--version"}, Board::Present, "LoadVPE " VELMORPE_VERSION "\n", 0, false},
        MessageCase{"HelpWithABoardIdIsAFile", {"--help", "0"}, Board::Present, kCannotOpen, 3, false},
        MessageCase{"ThreeArguments", {"@valid.VPE", "0", "0"}, Board::Present, kSyntax, 1, false},
        MessageCase{"BoardIdNotANumber", {"@valid.VPE", "abc"}, Board::Present, InvalidBoardId("abc"), 1, false},
        MessageCase{
            "BoardIdCheckedBeforeTheFile", {"@missing.VPE", "abc"}, Board::Present, InvalidBoardId("abc"), 1, false},
        MessageCase{"BoardIdEmpty", {"@valid.VPE", ""}, Board::Present, InvalidBoardId(""), 1, false},
        MessageCase{"BoardIdSignAlone", {"@valid.VPE", "-"}, Board::Present, InvalidBoardId("-"), 1, false},
        MessageCase{
            "BoardIdPrintedLiterally", {"@valid.VPE", "%s%n"}, Board::Present, InvalidBoardId("%s%n"), 1, false},
        MessageCase{"BoardIdTrailingTextAccepted", {"@missing.VPE", "12x"}, Board::Present, kCannotOpen, 3, false},
        MessageCase{"BoardIdNegativeAccepted", {"@missing.VPE", "-3"}, Board::Present, kCannotOpen, 3, false},
        MessageCase{"BoardIdPlusSignAccepted", {"@missing.VPE", "+7"}, Board::Present, kCannotOpen, 3, false},
        MessageCase{"BoardIdLeadingSpaceAccepted", {"@missing.VPE", " 5"}, Board::Present, kCannotOpen, 3, false},
        MessageCase{"MissingFile", {"@missing.VPE"}, Board::Present, kCannotOpen, 3, false},
        MessageCase{"DirectoryIsNotAFile", {"@subdir"}, Board::Present, kCannotOpen, 3, false},
        MessageCase{"FileNamePrintedLiterally", {"@50%d %s.VPE"}, Board::Present, kCannotOpen, 3, false},
        MessageCase{"EmptyFile", {"@empty.VPE"}, Board::Present, kBadFormat, 11, false},
        MessageCase{"File93Bytes", {"@short.VPE"}, Board::Present, kBadFormat, 11, false},
        MessageCase{"File95Bytes", {"@long.VPE"}, Board::Present, kBadFormat, 11, false},
        MessageCase{"EarlierFormat", {"@earlier.VPE"}, Board::Present, kBadFormat, 11, false},
        MessageCase{"InputFlagsAbove15", {"@input-flags-16.VPE"}, Board::Present, kBadFormat, 11, false},
        MessageCase{"LastInputFlagsAbove15", {"@input36-flags-255.VPE"}, Board::Present, kBadFormat, 11, false},
        MessageCase{"AuxFlagsNotChecked", {"@aux-flags-16.VPE"}, Board::Present, kProgrammed, 0, true},
        MessageCase{"NoBoard", {"@valid.VPE"}, Board::None, kNoBoard, 1, false},
        MessageCase{"BoardFailsToOpen", {"@valid.VPE"}, Board::FailsOpen, kNoBoard, 1, false},
        MessageCase{"IoError", {"@valid.VPE"}, Board::FailsAt10, kIoError, 2, true},
        MessageCase{"Programmed", {"@valid.VPE"}, Board::Present, kProgrammed, 0, true},
        MessageCase{"BoardIdZeroIsTheFirstBoard", {"@valid.VPE", "0"}, Board::Present, kProgrammed, 0, true},
        MessageCase{"BoardIdMatchingNoBoard", {"@valid.VPE", "-3"}, Board::Present, kNoBoard, 1, true}),
    [](const auto& param) { return std::string(param.param.name); });

#ifndef _WIN32
// A FIFO nobody writes to: opening it plainly would wait for ever.
TEST_F(LoaderProcess, AFifoIsAFileThatCannotBeOpened)
{
    ASSERT_EQ(::mkfifo(FilePath("fifo.VPE").c_str(), 0600), 0);
    PlugBoard(1);
    const ProcessOutcome outcome = Run({"@fifo.VPE"});
    EXPECT_EQ(outcome.out, Substitute(kCannotOpen, LOADVPE_PATH, FilePath("fifo.VPE")));
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_TRUE(sim.LogLines(1).empty());
}

// A name or board id that would clear the screen is printed with its control characters escaped.
TEST_F(LoaderProcess, EchoedArgumentsCannotDriveTheTerminal)
{
    PlugBoard(1);
    ProcessOutcome outcome = Run({"@\x1B[2J.VPE"});
    EXPECT_EQ(outcome.out, Substitute(kCannotOpen, LOADVPE_PATH, FilePath("\\x1B[2J.VPE")));
    EXPECT_EQ(outcome.exitCode, 3);
    outcome = Run({"@valid.VPE", "\x1B]0;pwned\a"});
    EXPECT_EQ(outcome.out, Substitute(InvalidBoardId("\\x1B]0;pwned\\x07"), LOADVPE_PATH, ""));
    EXPECT_TRUE(sim.LogLines(1).empty());
}
#endif

// A file called "--help" or "--version" in the working folder is loaded as it always was.
TEST_F(LoaderProcess, AFileNamedLikeAnOptionIsStillLoaded)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(sim.Path());
    for (const std::string name : {"--help", "--version"}) {
        std::filesystem::copy_file(FilePath("valid.VPE"), FilePath(name));
        PlugBoard(1);
        sim.ClearLogs();
        const ProcessOutcome outcome = Run({name});
        EXPECT_EQ(outcome.out, kProgrammed) << name;
        EXPECT_EQ(outcome.exitCode, 0) << name;
        EXPECT_EQ(sim.LogLines(1), ProgramLog(94)) << name;
    }
    std::filesystem::current_path(previous);
}

// However large, a file is judged by the one bounded reader: too large to be a configuration.
TEST_F(LoaderProcess, AHugeFileIsABadFormatNotReadWhole)
{
    std::ofstream(FilePath("huge.VPE"), std::ios::binary) << "x";
    std::filesystem::resize_file(FilePath("huge.VPE"), std::uintmax_t{1} << 32);
    PlugBoard(1);
    const ProcessOutcome outcome = Run({"@huge.VPE"});
    EXPECT_EQ(outcome.out, Substitute(kBadFormat, LOADVPE_PATH, FilePath("huge.VPE")));
    EXPECT_EQ(outcome.exitCode, 11);
    EXPECT_TRUE(sim.LogLines(1).empty());
}

TEST_F(LoaderProcess, UsageNamesTheProgramAsInvoked)
{
    for (const std::string argv0 : {"LoadVPE", "/opt/tools/loadvpe-old", "x"}) {
        const ProcessOutcome outcome = Run({}, argv0);
        EXPECT_EQ(outcome.out, Substitute(kSyntax, argv0, ""));
        EXPECT_EQ(outcome.exitCode, 1);
    }
}

TEST_F(LoaderProcess, ProgramsRegisters1To94InOrderAndNothingMore)
{
    PlugBoard(1);
    const ProcessOutcome outcome = Run({"@valid.VPE"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.out;
    EXPECT_EQ(sim.LogLines(1), ProgramLog(94));

    const ConfigImage image = SampleImage();
    const auto registers = sim.Registers(1);
    for (int r = 1; r <= 93; ++r)
        EXPECT_EQ(registers[r], image[r]) << "register " << r;
    EXPECT_EQ(registers[94], 0);
}

TEST_F(LoaderProcess, FailureAtRegister10StopsThereAndClosesTheUnit)
{
    PlugBoard(1, "0123", 10);
    const ProcessOutcome outcome = Run({"@valid.VPE"});
    EXPECT_EQ(outcome.out, kIoError);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(sim.LogLines(1), ProgramLog(10, true));

    const ConfigImage image = SampleImage();
    const auto registers = sim.Registers(1);
    for (int r = 1; r <= 94; ++r)
        EXPECT_EQ(registers[r], r < 10 ? image[r] : 0x55) << "register " << r;
}

struct Selection {
    const char* name;
    const char* boardId;
    int programmedUnit;  // 0: none matches
    friend void PrintTo(const Selection& s, std::ostream* os) { *os << '"' << s.boardId << '"'; }
};

class BoardIdSelection : public LoaderProcess, public ::testing::WithParamInterface<Selection> {};

// Units 1 and 2 answer "0123" and "1234", shown as 1236 and 12340.
TEST_P(BoardIdSelection, ProgramsTheUnitWhoseSerialTextMatches)
{
    const auto [name, boardId, programmed] = GetParam();
    PlugBoard(1, "0123");
    PlugBoard(2, "1234");
    const ProcessOutcome outcome = Run({"@valid.VPE", boardId});
    EXPECT_EQ(outcome.out, programmed ? kProgrammed : kNoBoard);
    EXPECT_EQ(outcome.exitCode, programmed ? 0 : 1);

    std::map<int, std::vector<std::string>> expected;
    expected[1] = ProbeLog();
    if (programmed != 1)
        expected[2] = ProbeLog();
    auto& chosen = expected[programmed];
    const auto program = ProgramLog(94);
    chosen.insert(chosen.end(), program.begin(), program.end());
    for (int unit : {1, 2}) {
        EXPECT_EQ(sim.LogLines(unit), expected[unit]) << "unit " << unit;
        EXPECT_EQ(sim.PairingFault(unit), "");
    }
}

INSTANTIATE_TEST_SUITE_P(LoadVPE, BoardIdSelection,
                         ::testing::Values(Selection{"SecondBoard", "12340", 2}, Selection{"FirstBoard", "1236", 1},
                                           Selection{"WithSign", "+12340", 2},
                                           Selection{"WithSpaceAndTrailingText", " 1236x", 1},
                                           Selection{"WithLeadingZero", "012340", 2},
                                           Selection{"SerialBytesAreNotTheText", "1234", 0},
                                           Selection{"Negative", "-3", 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LoaderProcess, BoardIdZeroProgramsUnit1WithoutProbing)
{
    PlugBoard(1, "0123");
    PlugBoard(2, "1234");
    for (const char* zero : {"0", "-0", "+0", "0abc"}) {
        sim.ClearLogs();
        const ProcessOutcome outcome = Run({"@valid.VPE", zero});
        EXPECT_EQ(outcome.exitCode, 0) << zero;
        EXPECT_EQ(sim.LogLines(1), ProgramLog(94)) << zero;
        EXPECT_TRUE(sim.LogLines(2).empty()) << zero;
    }
}

// Two loaders at once on one board: the board's lock lets one program it at a time, the
// other finds it held ("no board") or waits its turn; never a mix of the two files.
TEST_F(LoaderProcess, TwoLoadersRacingForOneBoardNeverMixTheirFiles)
{
    SimBoard board = SimBoard::WithSerial("0123");
    board.registers.assign(95, 0x55);
    board.latencyUs = 1000;  // a transfer takes about a tenth of a second: long enough to overlap
    sim.WriteBoard(1, board);
    ConfigImage other = SampleImage();
    for (int r = 1; r <= 93; ++r)
        other[r] = static_cast<std::uint8_t>(other[r] ^ 0x0F);
    const auto otherBytes = Encoded(other);
    std::ofstream(sim.Path() / "other.VPE", std::ios::binary)
        .write(reinterpret_cast<const char*>(otherBytes.data()), static_cast<std::streamsize>(otherBytes.size()));

    ProcessOutcome first;
    ProcessOutcome second;
    std::thread racer([&] { second = test::RunProcess(LOADVPE_PATH, LOADVPE_PATH, {FilePath("other.VPE")}); });
    first = test::RunProcess(LOADVPE_PATH, LOADVPE_PATH, {FilePath("valid.VPE")});
    racer.join();

    // What each successful loader must have logged, with the file it wrote.
    std::vector<std::pair<std::vector<std::string>, ConfigImage>> programs;
    for (const auto& [outcome, image] : {std::pair{&first, SampleImage()}, std::pair{&second, other}}) {
        EXPECT_EQ(outcome->err, "");
        if (outcome->exitCode == 0) {
            EXPECT_EQ(outcome->out, kProgrammed);
            std::vector<std::string> lines{"open"};
            for (int r = 1; r <= 94; ++r)
                lines.push_back(WriteLine(r, r == 94 ? 0 : image[r]));
            lines.push_back("close");
            programs.emplace_back(lines, image);
        } else {
            EXPECT_EQ(outcome->exitCode, 1);
            EXPECT_EQ(outcome->out, kNoBoard);
        }
    }
    ASSERT_FALSE(programs.empty()) << "neither loader programmed the board";

    // The log is whole programs one after the other, in either order; the board holds the
    // file of the loader that wrote last.
    const std::vector<std::string> log = sim.LogLines(1);
    std::vector<std::string> inOrder;
    std::vector<std::string> reversed;
    for (const auto& p : programs)
        inOrder.insert(inOrder.end(), p.first.begin(), p.first.end());
    for (auto p = programs.rbegin(); p != programs.rend(); ++p)
        reversed.insert(reversed.end(), p->first.begin(), p->first.end());
    ASSERT_TRUE(log == inOrder || log == reversed) << "the two transfers interleaved";
    const ConfigImage& last = log == inOrder ? programs.back().second : programs.front().second;
    const auto registers = sim.Registers(1);
    for (int r = 1; r <= 93; ++r)
        EXPECT_EQ(registers[r], last[r]) << "register " << r;
}

#if !defined(_WIN32) && !defined(VELMORPE_TEST_EMULATOR)
// A stop signal during the write ends it between two reports: the unit is closed, the message
// is a failed write's, and the status is 128 + the signal.
class LoaderSignalled : public LoaderProcess, public ::testing::WithParamInterface<int> {};

TEST_P(LoaderSignalled, EndsTheWriteBetweenReportsWithTheMessageOfAFailedWrite)
{
    SimBoard board = SimBoard::WithSerial("0123");
    board.registers.assign(95, 0x55);
    board.latencyUs = 200000;  // a whole write takes some 19 seconds
    sim.WriteBoard(1, board);
    test::BackgroundProcess loader(LOADVPE_PATH, LOADVPE_PATH, {FilePath("valid.VPE")}, FilePath("loader"));
    const std::string firstWrite = WriteLine(1, SampleImage()[1]);
    for (;;) {
        const auto log = sim.LogLines(1);
        if (std::find(log.begin(), log.end(), firstWrite) != log.end())
            break;
        ASSERT_TRUE(loader.Running()) << "the loader ended before its first report";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    loader.Signal(GetParam());
    const auto ended = loader.Wait();
    const auto log = sim.LogLines(1);
    ASSERT_GE(log.size(), 3U);
    const int written = static_cast<int>(log.size()) - 2;
    ASSERT_LT(written, 94) << "the write ended before the signal came";
    EXPECT_EQ(ended.exitCode, 128 + GetParam());
    EXPECT_EQ(ended.out, kIoError);
    EXPECT_EQ(ended.err, "");
    EXPECT_EQ(log, ProgramLog(written));
}

INSTANTIATE_TEST_SUITE_P(, LoaderSignalled, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& test) { return std::string(sigabbrev_np(test.param)); });
#endif

}  // namespace
}  // namespace vpe
