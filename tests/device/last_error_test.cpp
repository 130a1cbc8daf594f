// SPDX-License-Identifier: MIT
// Why a call failed, as the library tells it through VelmorpeLastError, for simulated boards.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/sim_fixture.h"
#include "velmorpe/velmorpe.h"

namespace vpe::test {
namespace {

using Bytes = std::array<std::uint8_t, VELMORPE_REPORT_SIZE>;
constexpr Bytes kRead1{2, 0x82, 0, 1, 0, 0};

int Open(DeviceHandle& handle, int unit, std::int32_t productId = VELMORPE_PRODUCT_ID, std::int32_t size = 6)
{
    return OpenHidDevice(productId, size, size, &handle, unit);
}

// The reason and the result together, so that a failure shows both.
struct Outcome {
    std::int32_t result;
    std::int32_t reason;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "result " << o.result << ", " << VelmorpeErrorText(o.reason);
}
Outcome Failed(std::int32_t reason) { return {VELMORPE_FAILED, reason}; }
constexpr Outcome kSucceeded{VELMORPE_OK, VELMORPE_ERROR_NONE};

Outcome After(std::int32_t result) { return {result, VelmorpeLastError()}; }

class LastError : public ::testing::Test {
protected:
    void SetUp() override { dir.Activate(); }
    Outcome Send(DeviceHandle& handle, const Bytes& report)
    {
        return After(WriteHidDevice(&handle, report.data(), answer.data()));
    }

    SimDir dir;
    SimBoard board = SimBoard::WithSerial("1234");
    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
};

struct OpenCase {
    const char* name;
    std::function<void(SimDir&)> arrange;
    std::function<int(DeviceHandle&)> open;
    std::int32_t reason;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenReason : public LastError, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenReason, IsTheCauseAndTheResultStaysOne)
{
    const OpenCase& c = GetParam();
    c.arrange(dir);
    DeviceHandle h{};
    EXPECT_EQ(After(c.open(h)), Failed(c.reason));
    EXPECT_EQ(std::vector<unsigned char>(std::begin(h.opaque), std::end(h.opaque)),
              std::vector<unsigned char>(sizeof h.opaque, 0))
        << "a failed open leaves the record as it was";
}

const auto kUnit1 = [](DeviceHandle& h) { return Open(h, 1); };
void Board1(SimDir& dir) { dir.WriteBoard(1, SimBoard::WithSerial("1234")); }
void Board1FailingAs(SimDir& dir, const char* reason)
{
    SimBoard board = SimBoard::WithSerial("1234");
    board.failOpen = true;
    board.failOpenAs = reason;
    dir.WriteBoard(1, board);
}

INSTANTIATE_TEST_SUITE_P(
    , OpenReason,
    ::testing::Values(
        OpenCase{"NoBoardFile", [](SimDir&) {}, kUnit1, VELMORPE_ERROR_NO_BOARD},
        OpenCase{"FewerBoardsThanTheUnit", Board1, [](DeviceHandle& h) { return Open(h, 2); }, VELMORPE_ERROR_NO_BOARD},
        OpenCase{"AnotherProductId", Board1, [](DeviceHandle& h) { return Open(h, 1, 0x3651); },
                 VELMORPE_ERROR_NO_BOARD},
        OpenCase{"UnitZero", Board1, [](DeviceHandle& h) { return Open(h, 0); }, VELMORPE_ERROR_BAD_ARGUMENT},
        OpenCase{"UnitFive", Board1, [](DeviceHandle& h) { return Open(h, 5); }, VELMORPE_ERROR_BAD_ARGUMENT},
        OpenCase{"ReportSizeNotSix", Board1, [](DeviceHandle& h) { return Open(h, 1, VELMORPE_PRODUCT_ID, 8); },
                 VELMORPE_ERROR_BAD_ARGUMENT},
        OpenCase{"NoHandle", Board1, [](DeviceHandle&) { return OpenHidDevice(VELMORPE_PRODUCT_ID, 6, 6, nullptr, 1); },
                 VELMORPE_ERROR_BAD_ARGUMENT},
        OpenCase{"FailOpenTrue", [](SimDir& dir) { Board1FailingAs(dir, nullptr); }, kUnit1, VELMORPE_ERROR_IO},
        OpenCase{"FailOpenNoPermission", [](SimDir& dir) { Board1FailingAs(dir, "no_permission"); }, kUnit1,
                 VELMORPE_ERROR_NO_PERMISSION},
        OpenCase{"FailOpenBusy", [](SimDir& dir) { Board1FailingAs(dir, "busy"); }, kUnit1, VELMORPE_ERROR_BUSY},
        OpenCase{"FailOpenUnplugged", [](SimDir& dir) { Board1FailingAs(dir, "unplugged"); }, kUnit1,
                 VELMORPE_ERROR_UNPLUGGED},
        OpenCase{"MalformedBoardFile", [](SimDir& dir) { dir.WriteRawBoard(1, "not json"); }, kUnit1,
                 VELMORPE_ERROR_SIMULATOR},
        OpenCase{"SimulatorIsAFile",
                 [](SimDir& dir) {
                     dir.WriteBoard(1, SimBoard::WithSerial("1234"));
                     setenv("VELMORPE_SIMULATOR", dir.UnitFile(1).c_str(), 1);
                 },
                 kUnit1, VELMORPE_ERROR_SIMULATOR},
        OpenCase{"FolderWritableByOthers",
                 [](SimDir& dir) {
                     dir.WriteBoard(1, SimBoard::WithSerial("1234"));
                     std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
                 },
                 kUnit1, VELMORPE_ERROR_SIMULATOR},
        OpenCase{"LogIsALink",
                 [](SimDir& dir) {
                     dir.WriteBoard(1, SimBoard::WithSerial("1234"));
                     std::filesystem::create_symlink("/dev/null", dir.LogFile(1));
                 },
                 kUnit1, VELMORPE_ERROR_SIMULATOR}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(LastError, HeldUnitAndStillOpenHandleAreTold)
{
    dir.WriteBoard(1, board);
    dir.WriteBoard(2, board);
    DeviceHandle first{};
    DeviceHandle second{};
    ASSERT_EQ(After(Open(first, 1)), kSucceeded);
    EXPECT_EQ(After(Open(second, 1)), Failed(VELMORPE_ERROR_BUSY));
    EXPECT_EQ(After(Open(first, 2)), Failed(VELMORPE_ERROR_BAD_ARGUMENT)) << "its open unit would be lost";
    EXPECT_EQ(After(CloseHidDevice(&first)), kSucceeded);
    EXPECT_EQ(After(CloseHidDevice(&first)), Failed(VELMORPE_ERROR_NOT_OPEN));
}

TEST_F(LastError, ReportsSayWhyTheyFailed)
{
    board.failAtRegister = 10;
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), VELMORPE_OK);
    EXPECT_EQ(Send(h, Bytes{2, 0x82, 0, 10, 0, 0}), Failed(VELMORPE_ERROR_IO));
    EXPECT_EQ(Send(h, kRead1), kSucceeded) << "a success clears the reason";
    EXPECT_EQ(After(WriteHidDevice(&h, nullptr, answer.data())), Failed(VELMORPE_ERROR_BAD_ARGUMENT));
    EXPECT_EQ(After(WriteHidDevice(&h, kRead1.data(), nullptr)), Failed(VELMORPE_ERROR_BAD_ARGUMENT));
    ASSERT_EQ(CloseHidDevice(&h), VELMORPE_OK);
    EXPECT_EQ(Send(h, kRead1), Failed(VELMORPE_ERROR_NOT_OPEN));
    DeviceHandle zero{};
    EXPECT_EQ(Send(zero, kRead1), Failed(VELMORPE_ERROR_NOT_OPEN));
    EXPECT_EQ(After(CloseHidDevice(nullptr)), Failed(VELMORPE_ERROR_BAD_ARGUMENT));
}

// Taking the board file away is pulling the plug: reports fail, and the file stays away.
TEST_F(LastError, BoardUnpluggedWhileOpen)
{
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), VELMORPE_OK);
    dir.RemoveBoard(1);
    EXPECT_EQ(Send(h, Bytes{2, 0x81, 0, 1, 5, 0}), Failed(VELMORPE_ERROR_UNPLUGGED));
    EXPECT_EQ(Send(h, kRead1), Failed(VELMORPE_ERROR_UNPLUGGED));
    EXPECT_EQ(After(CloseHidDevice(&h)), kSucceeded);
    EXPECT_FALSE(std::filesystem::exists(dir.UnitFile(1)));
    EXPECT_EQ(After(Open(h, 1)), Failed(VELMORPE_ERROR_NO_BOARD));
}

// A board slower than the bound has taken the report, but its answer is too late.
TEST_F(LastError, AnswerLaterThanTheBoundTimesOut)
{
    board.latencyUs = 1'500'000;
    dir.WriteBoard(1, board);
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 1), VELMORPE_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(h, Bytes{2, 0x81, 0, 1, 5, 0}), Failed(VELMORPE_ERROR_TIMEOUT));
    const auto waited = std::chrono::steady_clock::now() - start;
    CloseHidDevice(&h);
    EXPECT_GE(waited, std::chrono::milliseconds(VELMORPE_ANSWER_TIMEOUT_MS)) << "gave up before the bound";
    EXPECT_EQ(dir.Registers(1)[1], 5);
    EXPECT_EQ(dir.LogLines(1), (std::vector<std::string>{"open", "02 81 00 01 05 00 late", "close"}));
}

TEST_F(LastError, BelongsToTheThreadThatMadeTheCall)
{
    dir.WriteBoard(1, board);
    EXPECT_EQ(VelmorpeLastError(), VELMORPE_ERROR_NONE) << "before any call";
    DeviceHandle h{};
    ASSERT_EQ(Open(h, 3), VELMORPE_FAILED);
    std::int32_t otherBefore = -1;
    std::int32_t otherAfter = -1;
    std::thread([&] {
        otherBefore = VelmorpeLastError();
        DeviceHandle mine{};
        if (Open(mine, 1) == VELMORPE_OK)
            CloseHidDevice(&mine);
        DeviceHandle none{};
        CloseHidDevice(&none);
        otherAfter = VelmorpeLastError();
    }).join();
    EXPECT_EQ(otherBefore, VELMORPE_ERROR_NONE) << "another thread's failure leaked in";
    EXPECT_EQ(otherAfter, VELMORPE_ERROR_NOT_OPEN);
    EXPECT_EQ(VelmorpeLastError(), VELMORPE_ERROR_NO_BOARD) << "changed by another thread's calls";
    EXPECT_EQ(VelmorpeLastError(), VELMORPE_ERROR_NO_BOARD) << "reading the reason changed it";
    (void)VelmorpeErrorText(VELMORPE_ERROR_IO);
    (void)VelmorpeVersion();
    EXPECT_EQ(VelmorpeLastError(), VELMORPE_ERROR_NO_BOARD) << "the other calls changed it";
}

TEST(ErrorText, EveryReasonHasATextOfItsOwn)
{
    std::set<std::string> texts;
    for (std::int32_t code = VELMORPE_ERROR_NONE; code <= VELMORPE_ERROR_SIMULATOR; ++code) {
        const char* text = VelmorpeErrorText(code);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(std::string(text), "unknown error") << code;
        EXPECT_TRUE(texts.insert(text).second) << "two reasons read \"" << text << '"';
    }
    for (const std::int32_t code : {-1, VELMORPE_ERROR_SIMULATOR + 1, 1000})
        EXPECT_STREQ(VelmorpeErrorText(code), "unknown error") << code;
}

TEST(Version, IsTheHeadersAndNamesTheLibraryFile)
{
    EXPECT_EQ(VelmorpeVersion(), VELMORPE_VERSION);
    EXPECT_EQ(VELMORPE_VERSION,
              (VELMORPE_VERSION_MAJOR << 16) | (VELMORPE_VERSION_MINOR << 8) | VELMORPE_VERSION_PATCH);
    const std::string suffix = "." + std::to_string(VELMORPE_VERSION_MAJOR) + "." +
                               std::to_string(VELMORPE_VERSION_MINOR) + "." + std::to_string(VELMORPE_VERSION_PATCH);
    const std::string file = VELMORPE_LIBRARY_FILE_NAME;
    EXPECT_TRUE(file.ends_with(suffix)) << file << " is not version " << suffix;
}

}  // namespace
}  // namespace vpe::test
