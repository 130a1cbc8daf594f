// SPDX-License-Identifier: MIT
// velmorpe-sim run as a process, as a user or a script runs it.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config_image.h"
#include "device/lib/sim/board_file.h"
#include "support/sim_fixture.h"
#include "velmorpe/velmorpe.h"

namespace vpe::test {
namespace {

struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs velmorpe-sim with `args` (already shell-safe), "DIR" standing for `dir`.
SimRun RunSim(const SimDir& dir, std::string args)
{
    for (std::size_t at; (at = args.find("DIR")) != std::string::npos;)
        args.replace(at, 3, "'" + dir.Path().string() + "'");
    const auto out = dir.Path() / "stdout.txt";
    const auto err = dir.Path() / "stderr.txt";
    std::string launcher;
#ifdef VELMORPE_TEST_EMULATOR
    // Cross-built tests: the shell starts the program under the emulator that runs this test.
    launcher = std::string("'") + VELMORPE_TEST_EMULATOR + "' ";
#endif
    const std::string command =
        launcher + "'" + VELMORPE_SIM_COMMAND + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    SimRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

enum class Outcome { Ok, Usage, Failure };

struct ToolCase {
    const char* name;
    int existingUnits;  // boards present before the run, serial "9999"
    const char* args;
    Outcome outcome;
    int boardsAfter;  // how many unit files exist afterwards
    bool replaced;  // the existing unit 1 was rewritten
    const char* inOut;  // text stdout must contain
};
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class SimTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(SimTool, Runs)
{
    const ToolCase& c = GetParam();
    SimDir dir;
    for (int unit = 1; unit <= c.existingUnits; ++unit)
        dir.WriteBoard(unit, SimBoard::WithSerial("9999"));
    const SimRun run = RunSim(dir, c.args);
    switch (c.outcome) {
    case Outcome::Ok:
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        break;
    case Outcome::Usage:
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        break;
    case Outcome::Failure:
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err, "");
        break;
    }
    EXPECT_NE(run.out.find(c.inOut), std::string::npos) << run.out;
    int boards = 0;
    for (int unit = 1; unit <= 4; ++unit)
        boards += std::filesystem::exists(dir.UnitFile(unit)) ? 1 : 0;
    EXPECT_EQ(boards, c.boardsAfter);
    if (c.existingUnits > 0) {
        const auto board = lib::BoardFile::Load(dir.UnitFile(1));
        ASSERT_TRUE(board);
        EXPECT_EQ(board->Serial()[0] == '9', !c.replaced);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , SimTool,
    ::testing::Values(ToolCase{"InitOneBoard", 0, "init DIR", Outcome::Ok, 1, false, "10012"},
                      ToolCase{"InitFourBoards", 0, "init DIR --units 4", Outcome::Ok, 4, false, "10045"},
                      ToolCase{"InitOptionsInAnyOrder", 0, "init --units 2 DIR", Outcome::Ok, 2, false, ""},
                      ToolCase{"InitRefusesToOverwrite", 1, "init DIR --units 2", Outcome::Failure, 1, false, ""},
                      ToolCase{"InitForceOverwrites", 1, "init DIR --force", Outcome::Ok, 1, true, ""},
                      ToolCase{"InitTooManyUnits", 0, "init DIR --units 5", Outcome::Usage, 0, false, ""},
                      ToolCase{"InitNoUnits", 0, "init DIR --units 0", Outcome::Usage, 0, false, ""},
                      ToolCase{"InitUnitsWithoutNumber", 0, "init DIR --units", Outcome::Usage, 0, false, ""},
                      ToolCase{"InitUnknownOption", 0, "init DIR --fast", Outcome::Usage, 0, false, ""},
                      ToolCase{"InitWithoutDirectory", 0, "init", Outcome::Usage, 0, false, ""},
                      ToolCase{"ShowBoard", 1, "show DIR 1", Outcome::Ok, 1, false, "99996"},
                      ToolCase{"ShowMissingBoard", 1, "show DIR 2", Outcome::Failure, 1, false, ""},
                      ToolCase{"ShowUnitOutOfRange", 1, "show DIR 5", Outcome::Usage, 1, false, ""},
                      ToolCase{"ShowWithoutUnit", 1, "show DIR", Outcome::Usage, 1, false, ""},
                      ToolCase{"Help", 0, "--help", Outcome::Ok, 0, false, "Usage: velmorpe-sim init DIR"},
                      ToolCase{"NoCommand", 0, "", Outcome::Usage, 0, false, ""},
                      ToolCase{"UnknownCommand", 0, "list DIR", Outcome::Usage, 0, false, ""}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(SimToolInit, CreatesTheDirectoryAndBoardsHoldingTheDefaultImage)
{
    SimDir parent;
    const auto dir = parent.Path() / "cabinet" / "boards";
    ASSERT_EQ(RunSim(parent, "init DIR/cabinet/boards --units 3").status, 0);
    const ConfigImage image = DefaultImage();
    for (int unit = 1; unit <= 3; ++unit) {
        const auto board = lib::BoardFile::Load(lib::BoardFilePath(dir, unit));
        ASSERT_TRUE(board) << unit;
        EXPECT_EQ(board->Serial(), (std::array<std::uint8_t, 4>{'1', '0', '0', static_cast<std::uint8_t>('0' + unit)}));
        for (int r = kFirstRegister; r < kLastRegister; ++r)
            ASSERT_EQ(board->Register(r), image[static_cast<std::size_t>(r)]) << "unit " << unit << " register " << r;
        EXPECT_FALSE(board->FailOpen());
    }
}

TEST(SimToolInit, BoardsItCreatesServeTheLibrary)
{
    SimDir dir;
    ASSERT_EQ(RunSim(dir, "init DIR --units 2").status, 0);
    dir.Activate();
    DeviceHandle h{};
    ASSERT_EQ(OpenHidDevice(VELMORPE_PRODUCT_ID, 6, 6, &h, 2), 0);
    const std::uint8_t read1[6] = {2, 0x82, 0, 1, 0, 0};
    std::uint8_t answer[VELMORPE_SERIAL_ANSWER_SIZE] = {};
    ASSERT_EQ(WriteHidDevice(&h, read1, answer), 0);
    EXPECT_EQ(answer[4], kNoRepeat);
    const std::uint8_t serial[6] = {2, 0x84, 0, 0, 0, 0};
    ASSERT_EQ(WriteHidDevice(&h, serial, answer), 0);
    EXPECT_EQ(std::string(answer, answer + 4), "1002");
    EXPECT_EQ(CloseHidDevice(&h), 0);
}

TEST(SimToolShow, ShowsWhatTheBoardHolds)
{
    SimDir dir;
    SimBoard board = SimBoard::WithSerial("0123");
    board.registers.assign(94, 0);
    board.registers[1] = kCtrl | kShift;  // Input1 flags
    board.registers[2] = 36;  // Input1: "&&7"
    board.registers[93] = kReverseY;
    board.failAtRegister = 12;
    board.failOpen = true;
    board.failOpenAs = "no_permission";
    dir.WriteBoard(1, board);
    const SimRun run = RunSim(dir, "show DIR 1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("serial number 1236"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("register 12"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("every open fails (no permission)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("&7"), std::string::npos);
    EXPECT_EQ(run.out.find("&&7"), std::string::npos);
    EXPECT_NE(run.out.find("Ctrl+Shift"), std::string::npos);
    EXPECT_NE(run.out.find("Rotary 5B"), std::string::npos);
    EXPECT_NE(run.out.find("Reverse Y Axis    on"), std::string::npos) << run.out;
}

TEST(SimToolShow, RefusesAFileThatIsNoBoard)
{
    SimDir dir;
    dir.WriteRawBoard(1, R"({"serial": [1, 2], "registers": []})");
    const SimRun run = RunSim(dir, "show DIR 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("unit1.json"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

struct ShowRefusal {
    const char* name;
    std::string board;
    const char* reason;  // what the message must say
};
void PrintTo(const ShowRefusal& c, std::ostream* os) { *os << c.name; }

class SimToolShowRefuses : public ::testing::TestWithParam<ShowRefusal> {};

TEST_P(SimToolShowRefuses, SaysWhyTheFileIsNoBoard)
{
    SimDir dir;
    dir.WriteRawBoard(1, GetParam().board);
    const SimRun run = RunSim(dir, "show DIR 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("unit1.json is not a simulated board: it "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    , SimToolShowRefuses,
    ::testing::Values(
        ShowRefusal{"NestedTooDeep",
                    R"({"serial": [1,2,3,4], "registers": [], "x": )" + std::string(100'000, '[') +
                        std::string(100'000, ']') + "}",
                    "nests arrays or objects deeper than 32 levels"},
        ShowRefusal{"TooLarge",
                    R"({"serial": [1,2,3,4], "registers": [], "x": ")" + std::string(1024 * 1024, 'x') + "\"}",
                    "is larger than 1 MiB"},
        ShowRefusal{"LatencyOverTenSeconds", R"({"serial": [1,2,3,4], "registers": [], "latency_us": 10000001})",
                    "\"latency_us\" outside 0 to 10000000"},
        ShowRefusal{"FailOpenForNoKnownReason", R"({"serial": [1,2,3,4], "registers": [], "fail_open": "maybe"})",
                    "\"fail_open\" that is not true, false, \"no_permission\", \"busy\" or \"unplugged\""},
        ShowRefusal{"NotJson", "{", "is not JSON"},
        ShowRefusal{"KeyGivenTwice", R"({"serial": [1,2,3,4], "registers": [], "s\u0065rial": [5,6,7,8]})",
                    "gives \"serial\" twice"},
        // The parser would stop at the NUL and take the board for whole.
        ShowRefusal{"NulByte", std::string(R"({"serial": [1,2,3,4], "registers": []})") + '\0' + "garbage{{{",
                    "holds a NUL byte at line 1, column 39"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(SimToolFolder, InitAndShowRefuseAFolderOthersCanWrite)
{
    SimDir dir;
    dir.WriteBoard(2, SimBoard::WithSerial("2222"));
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    const SimRun init = RunSim(dir, "init DIR");
    EXPECT_EQ(init.status, 1);
    EXPECT_NE(init.err.find("is writable by other users"), std::string::npos) << init.err;
    EXPECT_FALSE(std::filesystem::exists(dir.UnitFile(1)));
    const SimRun show = RunSim(dir, "show DIR 2");
    EXPECT_EQ(show.status, 1);
    EXPECT_NE(show.err.find("is writable by other users"), std::string::npos) << show.err;
}

// init --force replaces a board file as every program replaces a user's file: what is not a
// regular file is refused and left as it is.
TEST(SimToolInit, ForceRefusesToReplaceAFifo)
{
    SimDir dir;
    ASSERT_EQ(::mkfifo(dir.UnitFile(1).c_str(), 0600), 0);
    const SimRun run = RunSim(dir, "init DIR --force");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("unit1.json is not a regular file; nothing was written"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_fifo(dir.UnitFile(1)));
}

// A reset must stay: init --force refuses a unit that a program holds open, whose write would
// otherwise put its own copy of the board back over the new one.
TEST(SimToolInit, ForceRefusesAUnitThatIsInUseAndWritesNothing)
{
    SimDir dir;
    SimBoard held = SimBoard::WithSerial("9999");
    held.latencyUs = 20000;
    dir.WriteBoard(1, held);
    dir.Activate();
    DeviceHandle h{};
    ASSERT_EQ(OpenHidDevice(VELMORPE_PRODUCT_ID, 6, 6, &h, 1), 0);
    const SimRun refused = RunSim(dir, "init DIR --units 2 --force");
    const std::uint8_t write1[6] = {2, 0x81, 0, 1, 7, 0};
    std::uint8_t answer[VELMORPE_SERIAL_ANSWER_SIZE] = {};
    EXPECT_EQ(WriteHidDevice(&h, write1, answer), 0);
    EXPECT_EQ(CloseHidDevice(&h), 0);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "velmorpe-sim: unit 1 is in use by another program; nothing was written\n");
    EXPECT_FALSE(std::filesystem::exists(dir.UnitFile(2)));  // all units or none

    const SimRun reset = RunSim(dir, "init DIR --force");
    ASSERT_EQ(reset.status, 0) << reset.err;
    const auto board = lib::BoardFile::Load(dir.UnitFile(1));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->LatencyUs(), 0);
    EXPECT_EQ(board->Register(1), kNoRepeat);
}

// A board folder on a read-only file system: init says so, naming the folder, not a unit file.
TEST(SimToolInit, ForceOnAReadOnlyFileSystemNamesTheFolder)
{
    SimDir dir;
    const auto mount = dir.Path() / "ro";
    std::filesystem::create_directory(mount);
    // A mount namespace of this process's own: the mount goes with it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mount.c_str(), "tmpfs", 0, "mode=0755") != 0)
        GTEST_SKIP() << "this user cannot mount a file system";
    ASSERT_EQ(RunSim(dir, "init DIR/ro").status, 0);
    ASSERT_EQ(::mount(nullptr, mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const SimRun run = RunSim(dir, "init DIR/ro --force");
    ::umount(mount.c_str());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "velmorpe-sim: its folder " + mount.string() + " is on a read-only file system; nothing was written\n");
}

// Names from the command line are echoed with their control characters escaped.
TEST(SimToolShow, EchoesNamesEscaped)
{
    SimDir parent;
    const SimRun missing = RunSim(parent, "show DIR/\"$(printf '\\033[2J')\" 1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("/\\x1B[2J/unit1.json does not exist"), std::string::npos) << missing.err;
    const SimRun unit = RunSim(parent, "show DIR \"$(printf '\\033]0;x\\007')\"");
    EXPECT_EQ(unit.status, 2);
    EXPECT_NE(unit.err.find("not '\\x1B]0;x\\x07'"), std::string::npos) << unit.err;
}

TEST(SimToolFolder, InitMakesAFolderOthersCannotWriteWhateverTheUmask)
{
    SimDir parent;
    const mode_t previous = umask(0);
    const SimRun run = RunSim(parent, "init DIR/boards");
    umask(previous);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto mode = std::filesystem::status(parent.Path() / "boards").permissions();
    EXPECT_EQ(mode & std::filesystem::perms::others_write, std::filesystem::perms::none);
}

}  // namespace
}  // namespace vpe::test
