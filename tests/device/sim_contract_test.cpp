// SPDX-License-Identifier: MIT
// The simulated-board contract, through the library's three calls as programs make them.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/sim_fixture.h"
#include "velmorpe/velmorpe.h"

namespace vpe::test {
namespace {

using Bytes = std::array<std::uint8_t, 6>;
using Answer = std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE>;

constexpr Bytes WriteReport(int reg, int value)
{
    return {2, 0x81, 0, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value), 0};
}
constexpr Bytes ReadReport(int reg) { return {2, 0x82, 0, static_cast<std::uint8_t>(reg), 0, 0}; }
constexpr Bytes kSerialQuery{2, 0x84, 0, 0, 0, 0};

int Open(DeviceHandle& handle, int unit)
{
    return OpenHidDevice(VELMORPE_PRODUCT_ID, VELMORPE_REPORT_SIZE, VELMORPE_REPORT_SIZE, &handle, unit);
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SimContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Activate();
        board.registers = {0, 8, 0, 8, 0, 8};
    }
    // Sends `report` on `handle`; the answer buffer starts out filled with 0xAA.
    int Send(DeviceHandle& handle, const Bytes& report)
    {
        answer.fill(0xAA);
        return WriteHidDevice(&handle, report.data(), answer.data());
    }

    SimDir dir;
    SimBoard board = SimBoard::WithSerial("1234");
    Answer answer{};
};

TEST_F(SimContract, OpenAndCloseAreLogged)
{
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    EXPECT_EQ(dir.LogLines(1), (std::vector<std::string>{"open"}));
    EXPECT_EQ(CloseHidDevice(&h), 0);
    EXPECT_EQ(dir.LogLines(1), (std::vector<std::string>{"open", "close"}));
}

TEST_F(SimContract, WriteSetsTheRegisterInTheFileBeforeTheClose)
{
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, WriteReport(3, 0x5c)), 0);
    EXPECT_EQ(dir.Registers(1)[3], 0x5c);
    EXPECT_EQ(dir.Registers(1)[1], 8);
    EXPECT_EQ(dir.LogLines(1).back(), "02 81 00 03 5c 00");
    CloseHidDevice(&h);
}

TEST_F(SimContract, WriteBeyondTheListedRegistersFillsTheGapWithZeros)
{
    board.registers = {};
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, WriteReport(254, 154)), 0);  // the closing report
    CloseHidDevice(&h);
    const auto j = nlohmann::json::parse(ReadText(dir.UnitFile(1)));
    const auto& registers = j.at("registers");
    ASSERT_EQ(registers.size(), 255u);
    for (std::size_t r = 0; r < 254; ++r)
        ASSERT_EQ(registers[r], 0) << "register " << r;
    EXPECT_EQ(registers[254], 154);
}

TEST_F(SimContract, RewriteKeepsKeysItDoesNotKnowAndTheOptions)
{
    dir.WriteRawBoard(1, R"({"note": "cabinet 3", "serial": [1,2,3,4], "registers": [0, 1],
                             "fail_at_register": 200, "latency_us": 0, "extra": {"a": [1, 2]}})");
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, WriteReport(1, 77)), 0);
    CloseHidDevice(&h);
    const auto j = nlohmann::json::parse(ReadText(dir.UnitFile(1)));
    EXPECT_EQ(j.at("note"), "cabinet 3");
    EXPECT_EQ(j.at("fail_at_register"), 200);
    EXPECT_EQ(j.at("latency_us"), 0);
    EXPECT_EQ(j.at("extra"), nlohmann::json::parse(R"({"a": [1, 2]})"));
    EXPECT_EQ(j.at("serial"), nlohmann::json::parse("[1,2,3,4]"));
    EXPECT_EQ(j.at("registers"), nlohmann::json::parse("[0, 77]"));
}

TEST_F(SimContract, ReadAnswersTheRegisterInByteFourAndZeroForMissingOnes)
{
    board.registers = {0, 7, 9};
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, ReadReport(2)), 0);
    EXPECT_EQ(answer[4], 9);
    ASSERT_EQ(Send(h, ReadReport(93)), 0);
    EXPECT_EQ(answer[4], 0);
    for (std::size_t i = 6; i < answer.size(); ++i)
        ASSERT_EQ(answer[i], 0xAA) << "a register answer is 6 bytes; byte " << i << " was written";
    EXPECT_EQ(dir.LogLines(1), (std::vector<std::string>{"open", "02 82 00 02 00 00", "02 82 00 5d 00 00"}));
    CloseHidDevice(&h);
}

TEST_F(SimContract, SerialQueryAnswersTheSerialThenZeros)
{
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, kSerialQuery), 0);
    Answer expected{};
    expected[0] = '1', expected[1] = '2', expected[2] = '3', expected[3] = '4';
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(dir.LogLines(1).back(), "02 84 00 00 00 00");
    CloseHidDevice(&h);
}

TEST_F(SimContract, ValuesWrittenSurviveCloseAndReopen)
{
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, WriteReport(4, 200)), 0);
    ASSERT_EQ(CloseHidDevice(&h), 0);
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, ReadReport(4)), 0);
    EXPECT_EQ(answer[4], 200);
    CloseHidDevice(&h);
}

TEST_F(SimContract, LatencyStillAnswers)
{
    board.latencyUs = 3000;
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, WriteReport(1, 1)), 0);
    ASSERT_EQ(Send(h, ReadReport(1)), 0);
    EXPECT_EQ(answer[4], 1);
    CloseHidDevice(&h);
}

// A report that must fail: it is logged with " fail" and changes nothing on the board.
struct FailingReport {
    const char* name;
    std::optional<int> failAtRegister;
    bool failSerialQuery;
    Bytes report;
};
void PrintTo(const FailingReport& c, std::ostream* os) { *os << c.name; }

class SimFailingReport : public SimContract, public ::testing::WithParamInterface<FailingReport> {};

TEST_P(SimFailingReport, FailsIsLoggedAndChangesNothing)
{
    const FailingReport& c = GetParam();
    board.failAtRegister = c.failAtRegister;
    board.failSerialQuery = c.failSerialQuery;
    dir.WriteBoard(1, board);
    const std::string before = ReadText(dir.UnitFile(1));
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    EXPECT_NE(Send(h, c.report), 0);
    EXPECT_EQ(dir.LogLines(1).back(), ReportLine(c.report, true));
    EXPECT_EQ(ReadText(dir.UnitFile(1)), before);
    // The unit stays usable after a failed report.
    EXPECT_EQ(Send(h, ReadReport(1)), 0);
    EXPECT_EQ(answer[4], 8);
    CloseHidDevice(&h);
}

INSTANTIATE_TEST_SUITE_P(
    , SimFailingReport,
    ::testing::Values(FailingReport{"WriteToFailingRegister", 10, false, WriteReport(10, 3)},
                      FailingReport{"ReadOfFailingRegister", 10, false, ReadReport(10)},
                      FailingReport{"ClosingReport", 254, false, WriteReport(254, 154)},
                      FailingReport{"SerialQuery", std::nullopt, true, kSerialQuery},
                      FailingReport{"UnknownKind", std::nullopt, false, Bytes{2, 0x83, 0, 1, 0, 0}},
                      FailingReport{"KindZero", std::nullopt, false, Bytes{2, 0, 0, 1, 0, 0}},
                      FailingReport{"OtherReportId", std::nullopt, false, Bytes{3, 0x81, 0, 1, 5, 0}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The neighbours of a failing option still work.
TEST_F(SimContract, FailOptionsTouchOnlyWhatTheyName)
{
    board.failAtRegister = 10;
    board.failSerialQuery = true;
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    EXPECT_EQ(Send(h, WriteReport(9, 1)), 0);
    EXPECT_EQ(Send(h, WriteReport(11, 1)), 0);
    EXPECT_EQ(Send(h, WriteReport(254, 154)), 0);
    EXPECT_NE(Send(h, kSerialQuery), 0);
    EXPECT_NE(Send(h, WriteReport(10, 1)), 0);
    CloseHidDevice(&h);
}

TEST_F(SimContract, FailOpenRefusesAndLogsNothing)
{
    board.failOpen = true;
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    EXPECT_NE(Open(h, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.LogFile(1)));
}

TEST_F(SimContract, UnitsAreTheFilesThatExist)
{
    dir.WriteBoard(1, board);
    dir.WriteBoard(3, SimBoard::WithSerial("3333"));
    DeviceHandle h{};
    EXPECT_NE(Open(h, 2), 0);
    EXPECT_NE(Open(h, 4), 0);
    ASSERT_EQ(Open(h, 3), 0);
    ASSERT_EQ(Send(h, kSerialQuery), 0);
    EXPECT_EQ(answer[0], '3');
    CloseHidDevice(&h);
    EXPECT_FALSE(std::filesystem::exists(dir.LogFile(2)));
    EXPECT_EQ(dir.LogLines(3).size(), 3u);
}

TEST_F(SimContract, OpenArgumentsOutsideTheBoardsFail)
{
    for (int unit = 1; unit <= 4; ++unit)
        dir.WriteBoard(unit, board);
    DeviceHandle h{};
    EXPECT_NE(Open(h, 0), 0);
    EXPECT_NE(Open(h, 5), 0);
    EXPECT_NE(Open(h, -1), 0);
    EXPECT_NE(OpenHidDevice(0x3651, 6, 6, &h, 1), 0);
    EXPECT_NE(OpenHidDevice(VELMORPE_PRODUCT_ID, 8, 6, &h, 1), 0);
    EXPECT_NE(OpenHidDevice(VELMORPE_PRODUCT_ID, 6, 6, nullptr, 1), 0);
    for (int unit = 1; unit <= 4; ++unit)
        EXPECT_TRUE(dir.LogLines(unit).empty()) << "unit " << unit;
}

TEST_F(SimContract, SimulatorThatIsNoDirectoryHasNoBoards)
{
    dir.WriteBoard(1, board);
    setenv("VELMORPE_SIMULATOR", dir.UnitFile(1).c_str(), 1);
    DeviceHandle h{};
    EXPECT_NE(Open(h, 1), 0);
}

class SimBadFile : public SimContract, public ::testing::WithParamInterface<const char*> {};

TEST_P(SimBadFile, OpenFailsAndLogsNothing)
{
    dir.WriteRawBoard(1, GetParam());
    DeviceHandle h{};
    EXPECT_NE(Open(h, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.LogFile(1)));
}

INSTANTIATE_TEST_SUITE_P(
    , SimBadFile,
    ::testing::Values(
        "", "not json", R"({"serial": [1,2,3,4], "registers": [0])", "[1,2,3,4]", "42", R"({"registers": []})",
        R"({"serial": [1,2,3], "registers": []})", R"({"serial": [1,2,3,4,5], "registers": []})",
        R"({"serial": [1,2,3,256], "registers": []})", R"({"serial": "1234", "registers": []})",
        R"({"serial": [1,2,3,4]})", R"({"serial": [1,2,3,4], "registers": [0, -1]})",
        R"({"serial": [1,2,3,4], "registers": [0, 1.5]})", R"({"serial": [1,2,3,4], "registers": [0, "8"]})",
        R"({"serial": [1,2,3,4], "registers": [0, null]})", R"({"serial": [1,2,3,4], "registers": {"1": 8}})",
        R"({"serial": [1,2,3,4], "registers": [], "fail_open": "yes"})",
        R"({"serial": [1,2,3,4], "registers": [], "fail_at_register": "10"})",
        R"({"serial": [1,2,3,4], "registers": [], "latency_us": -5})",
        R"({"serial": [1,2,3,4], "registers": [], "latency_us": 10000001})",
        R"({"serial": [1,2,3,4], "registers": [], "latency_us": 1000000000000})",
        R"({"serial": [1,2,3,4], "registers": [], "latency_us": 9223372036854775807})",
        R"({"serial": [1,2,3,4], "registers": [], "latency_us": 18446744073709551615})",
        R"({"serial": [1,2,3,4], "registers": [], "fail_serial_query": 1})",
        // A key given twice, however it is spelt, as import refuses it: the last would win.
        R"({"serial": [1,2,3,4], "serial": [5,6,7,8], "registers": []})",
        R"({"serial": [1,2,3,4], "s\u0065rial": [5,6,7,8], "registers": []})",
        R"({"serial": [1,2,3,4], "registers": [], "note": {"a": 1, "b": {"a": 2}, "a": 3}})"));

// The parser would take a NUL byte for the end of the file and open the board before it.
TEST_F(SimContract, ABoardFileWithANulByteFailsToOpen)
{
    dir.WriteRawBoard(1, std::string(R"({"serial": [1,2,3,4], "registers": []})") + '\0' + "{{{");
    DeviceHandle h{};
    EXPECT_NE(Open(h, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.LogFile(1)));
}

TEST_F(SimContract, LatencyUpToTenSecondsIsAccepted)
{
    board.latencyUs = 10'000'000;
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    EXPECT_EQ(Open(h, 1), 0);
    EXPECT_EQ(CloseHidDevice(&h), 0);
}

// `inner` wrapped in `levels` arrays.
std::string Nested(int levels, const std::string& inner = "0")
{
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

struct SizedBoard {
    const char* name;
    std::string extra;  // value of an unknown key the board file carries
    bool opens;
};
void PrintTo(const SizedBoard& c, std::ostream* os) { *os << c.name; }

class SimSizedBoard : public SimContract, public ::testing::WithParamInterface<SizedBoard> {};

// Unknown keys are kept and written back, so their depth and size are bounded up front:
// a write must never be what finds the board unwritable.
TEST_P(SimSizedBoard, OpensOnlyWithinTheLimitsAndThenWritesBack)
{
    const SizedBoard& c = GetParam();
    const std::string text = R"({"serial": [1,2,3,4], "registers": [0, 8], "extra": )" + c.extra + "}";
    dir.WriteRawBoard(1, text);
    DeviceHandle h{};
    if (!c.opens) {
        EXPECT_NE(Open(h, 1), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.LogFile(1)));
        EXPECT_EQ(ReadText(dir.UnitFile(1)), text);
        return;
    }
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, WriteReport(1, 9)), 0);
    ASSERT_EQ(CloseHidDevice(&h), 0);
    const auto j = nlohmann::json::parse(ReadText(dir.UnitFile(1)));
    EXPECT_EQ(j.at("registers"), nlohmann::json::parse("[0, 9]"));
    EXPECT_EQ(j.at("extra"), nlohmann::json::parse(c.extra));
    EXPECT_EQ(dir.PairingFault(1), "");
}

INSTANTIATE_TEST_SUITE_P(
    , SimSizedBoard,
    ::testing::Values(SizedBoard{"NestedToTheLimit", Nested(31), true},
                      SizedBoard{"NestedOneLevelTooDeep", Nested(32), false},
                      SizedBoard{"NestedHundredThousandLevels", Nested(100'000), false},
                      SizedBoard{"BracketsInsideStringsAreText", '"' + std::string(1000, '[') + '"', true},
                      SizedBoard{"ObjectsCountAsLevels", Nested(30, R"({"a": {"b": 1}})"), false},
                      SizedBoard{"JustUnderOneMebibyte", '"' + std::string(1024 * 1024 - 80, 'x') + '"', true},
                      SizedBoard{"OverOneMebibyte", '"' + std::string(1024 * 1024, 'x') + '"', false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SimContract, MoreThan256RegistersIsABadFile)
{
    board.registers.assign(257, 0);
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    EXPECT_NE(Open(h, 1), 0);
    board.registers.resize(256);
    dir.WriteBoard(1, board);
    EXPECT_EQ(Open(h, 1), 0);
    CloseHidDevice(&h);
}

// What an attacker may leave under the names the library writes, pointing elsewhere.
enum class Plant { LinkToFile, LinkToNothing, Fifo };
struct PlantedFile {
    const char* name;
    const char* suffix;  // after "unit1"
    Plant plant;
    bool opens;  // the unit still opens and takes a write
};
void PrintTo(const PlantedFile& c, std::ostream* os) { *os << c.name; }

class SimPlantedFile : public SimContract, public ::testing::WithParamInterface<PlantedFile> {};

TEST_P(SimPlantedFile, IsNeverWrittenThrough)
{
    const PlantedFile& c = GetParam();
    dir.WriteBoard(1, board);
    const SimDir elsewhere;
    const auto victim = elsewhere.Path() / "victim";
    const auto planted = dir.Path() / (std::string("unit1") + c.suffix);
    if (c.plant == Plant::Fifo) {
        ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
    } else {
        if (c.plant == Plant::LinkToFile)
            std::ofstream(victim) << "precious\n";
        std::filesystem::create_symlink(victim, planted);
    }
    DeviceHandle h{};
    if (c.opens) {
        ASSERT_EQ(Open(h, 1), 0);
        EXPECT_EQ(Send(h, WriteReport(1, 9)), 0);
        EXPECT_EQ(CloseHidDevice(&h), 0);
        EXPECT_EQ(dir.Registers(1)[1], 9);
    } else {
        EXPECT_NE(Open(h, 1), 0);
    }
    if (c.plant == Plant::LinkToFile)
        EXPECT_EQ(ReadText(victim), "precious\n");
    else
        EXPECT_FALSE(std::filesystem::exists(victim)) << "created through the link";
}

INSTANTIATE_TEST_SUITE_P(
    , SimPlantedFile,
    ::testing::Values(PlantedFile{"LogLinkedToAFile", ".log", Plant::LinkToFile, false},
                      PlantedFile{"LogLinkedToNothing", ".log", Plant::LinkToNothing, false},
                      PlantedFile{"LogIsAFifo", ".log", Plant::Fifo, false},
                      PlantedFile{"LockLinkedToAFile", ".lock", Plant::LinkToFile, false},
                      PlantedFile{"LockLinkedToNothing", ".lock", Plant::LinkToNothing, false},
                      PlantedFile{"LockIsAFifo", ".lock", Plant::Fifo, false},
                      // A leftover temporary file is ours to replace: the write goes on without touching its target.
                      PlantedFile{"TemporaryLinkedToAFile", ".json.tmp", Plant::LinkToFile, true},
                      PlantedFile{"TemporaryLinkedToNothing", ".json.tmp", Plant::LinkToNothing, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

struct BoardFolder {
    const char* name;
    std::filesystem::perms mode;
    bool ownedByAnother;
    bool opens;
};
void PrintTo(const BoardFolder& c, std::ostream* os) { *os << c.name; }

class SimBoardFolder : public SimContract, public ::testing::WithParamInterface<BoardFolder> {};

TEST_P(SimBoardFolder, OnlyAFolderOthersCannotWriteServesBoards)
{
    const BoardFolder& c = GetParam();
    dir.WriteBoard(1, board);
    if (c.ownedByAnother) {
        if (geteuid() != 0)
            GTEST_SKIP() << "handing a folder to another user needs root";
        ASSERT_EQ(chown(dir.Path().c_str(), 65534, 65534), 0);
    }
    std::filesystem::permissions(dir.Path(), c.mode);
    DeviceHandle h{};
    EXPECT_EQ(Open(h, 1) == 0, c.opens);
    CloseHidDevice(&h);
    EXPECT_EQ(std::filesystem::exists(dir.LogFile(1)), c.opens);
    EXPECT_EQ(std::filesystem::exists(dir.Path() / "unit1.lock"), c.opens);
}

using std::filesystem::perms;
INSTANTIATE_TEST_SUITE_P(
    , SimBoardFolder,
    ::testing::Values(
        BoardFolder{"Private", perms::owner_all, false, true},
        BoardFolder{"ReadableByAll",
                    perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec,
                    false, true},
        BoardFolder{"WritableByAll", perms::all, false, false},
        BoardFolder{"WritableByOthersOnly", perms::owner_all | perms::others_write | perms::others_exec, false, false},
        BoardFolder{"SharedLikeTmp", perms::all | perms::sticky_bit, false, false},
        BoardFolder{"OwnedByAnotherUser", perms::owner_all | perms::others_read | perms::others_exec, true, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(SimContract, AHeldUnitCannotBeOpenedThroughAnotherHandle)
{
    dir.WriteBoard(1, board);
    DeviceHandle first{};
    DeviceHandle second{};
    ASSERT_EQ(Open(first, 1), 0);
    EXPECT_NE(Open(second, 1), 0);
    EXPECT_EQ(dir.LogLines(1), (std::vector<std::string>{"open"}));
    ASSERT_EQ(CloseHidDevice(&first), 0);
    EXPECT_EQ(Open(second, 1), 0);
    CloseHidDevice(&second);
    EXPECT_EQ(dir.LogLines(1), (std::vector<std::string>{"open", "close", "open", "close"}));
}

TEST_F(SimContract, AnOpenHandleCannotBeOpenedAgainBeforeItsClose)
{
    dir.WriteBoard(1, board);
    dir.WriteBoard(2, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    EXPECT_NE(Open(h, 2), 0);
    EXPECT_TRUE(dir.LogLines(2).empty());
    EXPECT_EQ(CloseHidDevice(&h), 0);
}

// Runs `body` in a child process and gives its exit status.
template <class Body>
int InChild(Body body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(SimContract, AHeldUnitCannotBeOpenedByAnotherProcess)
{
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    const auto tryOpen = [] {
        DeviceHandle other{};
        if (Open(other, 1) != 0)
            return 1;
        CloseHidDevice(&other);
        return 0;
    };
    EXPECT_EQ(InChild(tryOpen), 1);
    ASSERT_EQ(CloseHidDevice(&h), 0);
    EXPECT_EQ(InChild(tryOpen), 0);
}

TEST_F(SimContract, AKilledTransferLeavesWhatItWroteAndReleasesTheUnit)
{
    dir.WriteBoard(1, board);
    const int status = InChild([] {
        DeviceHandle h{};
        if (Open(h, 1) != 0)
            return 1;
        std::array<std::uint8_t, 6> reply{};
        for (int r = 1; r <= 50; ++r) {
            const auto report = WriteReport(r, 100 + r);
            if (WriteHidDevice(&h, report.data(), reply.data()) != 0)
                return 2;
        }
        std::exit(0);  // holding the unit: exit must not close it on the program's behalf
    });
    ASSERT_EQ(status, 0);
    const auto registers = dir.Registers(1);
    for (int r = 1; r <= 50; ++r)
        ASSERT_EQ(registers[static_cast<std::size_t>(r)], 100 + r);
    EXPECT_EQ(registers[51], 0);
    EXPECT_NE(dir.LogLines(1).back(), "close") << "an unclosed unit must not be closed on exit";
    DeviceHandle h{};
    EXPECT_EQ(Open(h, 1), 0);
    CloseHidDevice(&h);
}

TEST_F(SimContract, TheFileAlwaysParsesWhileItIsRewritten)
{
    board.registers.assign(94, 8);
    dir.WriteBoard(1, board);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> broken{0};
    std::thread reader([&] {
        while (!done) {
            const auto j = nlohmann::json::parse(ReadText(dir.UnitFile(1)), nullptr, false);
            if (j.is_discarded() || j.at("registers").size() != 94)
                ++broken;
            ++reads;
        }
    });
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    for (int pass = 0; pass < 10 || reads < 100; ++pass)
        for (int r = 1; r <= 93; ++r)
            ASSERT_EQ(Send(h, WriteReport(r, pass & 0xff)), 0);
    done = true;
    reader.join();
    CloseHidDevice(&h);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
}

TEST_F(SimContract, NoTemporaryFilesRemain)
{
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    ASSERT_EQ(Send(h, WriteReport(1, 2)), 0);
    CloseHidDevice(&h);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"unit1.json", "unit1.lock", "unit1.log"}));
}

TEST_F(SimContract, ClosedCopiedAndZeroedHandlesFailWithoutReachingTheBoard)
{
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), 0);
    const DeviceHandle copy = h;
    ASSERT_EQ(CloseHidDevice(&h), 0);
    DeviceHandle stale = copy;
    EXPECT_NE(Send(stale, WriteReport(1, 1)), 0);
    EXPECT_NE(CloseHidDevice(&stale), 0);
    EXPECT_NE(CloseHidDevice(&h), 0);

    // A new open may take the same slot: the old record still names nothing.
    DeviceHandle reopened{};
    ASSERT_EQ(Open(reopened, 1), 0);
    EXPECT_NE(Send(stale, WriteReport(1, 1)), 0);
    DeviceHandle zero{};
    EXPECT_NE(Send(zero, WriteReport(1, 1)), 0);
    EXPECT_NE(CloseHidDevice(&zero), 0);
    DeviceHandle scribbled = reopened;
    scribbled.opaque[9] ^= 1;
    EXPECT_NE(Send(scribbled, WriteReport(1, 1)), 0);
    EXPECT_EQ(Send(reopened, ReadReport(1)), 0);
    EXPECT_EQ(CloseHidDevice(&reopened), 0);

    const std::uint8_t report[6] = {2, 0x82, 0, 1, 0, 0};
    EXPECT_NE(WriteHidDevice(nullptr, report, answer.data()), 0);
    EXPECT_NE(CloseHidDevice(nullptr), 0);
    EXPECT_EQ(dir.LogLines(1), (std::vector<std::string>{"open", "close", "open", "02 82 00 01 00 00", "close"}));
}

}  // namespace
}  // namespace vpe::test
