// SPDX-License-Identifier: MIT
// The USB backend with hidapi replaced by a scripted stand-in.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/lib/hid_backend.h"

namespace vpe::lib {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint16_t kPid = VELMORPE_PRODUCT_ID;
constexpr RawReport kWrite5{2, 0x81, 0, 5, 9, 0};
constexpr RawReport kSerialQuery{2, 0x84, 0, 0, 0, 0};

// How a stand-in board behaves once opened.
struct FakeBoard {
    HidDeviceInfo info;
    bool openFails = false;
    std::optional<int> writeResult;  // what Write returns; default: all bytes
    int readResult = 0;              // used when no answer is queued: 0 = time-out, -1 = error
    bool answers = true;             // queue an answer after each write
    Bytes answerTail{0x11, 0x22};    // answer = written bytes + this
    std::deque<Bytes> pending;       // input reports waiting to be read
    std::vector<Bytes> written;
    std::vector<int> readTimeouts;
    int opens = 0;
    int closes = 0;
};

struct World {
    std::map<std::string, FakeBoard> boards;
    int initCalls = 0;
    bool initFails = false;
    std::vector<std::uint16_t> enumerated;

    FakeBoard& Add(const std::string& path, std::uint16_t vendor = 0x1209, std::uint16_t product = kPid,
                   std::uint16_t usagePage = 0xff00)
    {
        FakeBoard& board = boards[path];
        board.info = {path, vendor, product, usagePage};
        return board;
    }
};

class FakeConnection final : public HidConnection {
public:
    explicit FakeConnection(FakeBoard& board) : board_(board) { ++board_.opens; }
    ~FakeConnection() override { ++board_.closes; }
    FakeConnection(const FakeConnection&) = delete;
    FakeConnection& operator=(const FakeConnection&) = delete;

    int Write(std::span<const std::uint8_t> data) override
    {
        board_.written.emplace_back(data.begin(), data.end());
        const int result = board_.writeResult.value_or(static_cast<int>(data.size()));
        if (result > 0 && board_.answers) {
            Bytes answer(data.begin(), data.end());
            answer.insert(answer.end(), board_.answerTail.begin(), board_.answerTail.end());
            board_.pending.push_back(answer);
        }
        return result;
    }
    int ReadTimeout(std::span<std::uint8_t> data, int milliseconds) override
    {
        board_.readTimeouts.push_back(milliseconds);
        if (board_.pending.empty())
            return milliseconds == 0 ? 0 : board_.readResult;
        const Bytes report = board_.pending.front();
        board_.pending.pop_front();
        const std::size_t n = std::min(report.size(), data.size());
        std::copy_n(report.begin(), n, data.begin());
        return static_cast<int>(n);
    }

private:
    FakeBoard& board_;
};

class FakeHidApi final : public HidApi {
public:
    explicit FakeHidApi(World& world) : world_(world) {}
    bool Init() override
    {
        ++world_.initCalls;
        return !world_.initFails;
    }
    std::vector<HidDeviceInfo> Enumerate(std::uint16_t productId) override
    {
        world_.enumerated.push_back(productId);
        std::vector<HidDeviceInfo> all;  // hidapi may hand back more than asked for
        for (const auto& [path, board] : world_.boards)
            all.push_back(board.info);
        std::reverse(all.begin(), all.end());
        return all;
    }
    std::unique_ptr<HidConnection> Open(const std::string& path) override
    {
        const auto it = world_.boards.find(path);
        if (it == world_.boards.end() || it->second.openFails)
            return nullptr;
        return std::make_unique<FakeConnection>(it->second);
    }

private:
    World& world_;
};

class HidBackendTest : public ::testing::Test {
protected:
    HidBackend& Backend(std::uint16_t vendor = 0)
    {
        backend_.emplace(std::make_unique<FakeHidApi>(world), vendor, std::chrono::milliseconds(250));
        return *backend_;
    }
    // Path of the board that `unit` opened, or "" when the open failed.
    std::string PathOfUnit(HidBackend& backend, int unit)
    {
        std::map<std::string, int> before;
        for (const auto& [path, board] : world.boards)
            before[path] = board.opens;
        const auto opened = backend.Open(kPid, unit);
        if (!opened)
            return "";
        for (const auto& [path, board] : world.boards)
            if (board.opens != before[path])
                return path;
        return "?";
    }

    World world;
    std::optional<HidBackend> backend_;
    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
};

TEST_F(HidBackendTest, UnitsNumberTheBoardsByDevicePath)
{
    world.Add("/dev/hidraw7");
    world.Add("/dev/hidraw2");
    world.Add("/dev/hidraw4");
    HidBackend& backend = Backend();
    EXPECT_EQ(PathOfUnit(backend, 1), "/dev/hidraw2");
    EXPECT_EQ(PathOfUnit(backend, 2), "/dev/hidraw4");
    EXPECT_EQ(PathOfUnit(backend, 3), "/dev/hidraw7");
    EXPECT_EQ(PathOfUnit(backend, 4), "");
    EXPECT_EQ(PathOfUnit(backend, 0), "");
    EXPECT_EQ(world.enumerated.front(), kPid);
}

TEST_F(HidBackendTest, UnitsStopAtFour)
{
    for (char c = '1'; c <= '6'; ++c)
        world.Add(std::string("/dev/hidraw") + c);
    HidBackend& backend = Backend();
    EXPECT_EQ(PathOfUnit(backend, 4), "/dev/hidraw4");
    EXPECT_EQ(PathOfUnit(backend, 5), "");
}

struct BoardChoice {
    const char* name;
    std::uint16_t vendorFilter;
    std::vector<HidDeviceInfo> devices;
    std::vector<std::string> expected;
};
void PrintTo(const BoardChoice& c, std::ostream* os) { *os << c.name; }

class HidBoardChoice : public ::testing::TestWithParam<BoardChoice> {};

TEST_P(HidBoardChoice, PicksTheBoards)
{
    const BoardChoice& c = GetParam();
    EXPECT_EQ(HidBackend::BoardPaths(c.devices, kPid, c.vendorFilter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, HidBoardChoice, ::testing::Values(
    BoardChoice{"OtherProductsAreNoBoards", 0,
                {{"/a", 0x1209, 0x3651, 0xff00}, {"/b", 0x1209, kPid, 0xff00}}, {"/b"}},
    BoardChoice{"AnyVendorWithoutFilter", 0,
                {{"/a", 0x1209, kPid, 0xff00}, {"/b", 0x16c0, kPid, 0xff00}}, {"/a", "/b"}},
    BoardChoice{"VendorFilterKeepsItsVendor", 0x16c0,
                {{"/a", 0x1209, kPid, 0xff00}, {"/b", 0x16c0, kPid, 0xff00}}, {"/b"}},
    BoardChoice{"VendorFilterWithNoMatch", 0x0001, {{"/a", 0x1209, kPid, 0xff00}}, {}},
    // A board's keyboard (page 1) and its configuration interface (vendor page)
    BoardChoice{"OnlyVendorPagesWhenThereAreAny", 0,
                {{"/k1", 1, kPid, 0x0001}, {"/c1", 1, kPid, 0xff00}, {"/k2", 1, kPid, 0x0001},
                 {"/c2", 1, kPid, 0xffa0}}, {"/c1", "/c2"}},
    BoardChoice{"EveryInterfaceWhenNoneIsVendorDefined", 0,
                {{"/b", 1, kPid, 0x0001}, {"/a", 1, kPid, 0x000c}}, {"/a", "/b"}},
    BoardChoice{"APathListedTwiceIsOneBoard", 0,
                {{"/a", 1, kPid, 0xff00}, {"/a", 1, kPid, 0xff00}}, {"/a"}},
    BoardChoice{"NoDevices", 0, {}, {}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HidBackendTest, VendorFilterAppliesToOpens)
{
    world.Add("/dev/hidraw1", 0x1209);
    world.Add("/dev/hidraw2", 0x16c0);
    HidBackend& backend = Backend(0x16c0);
    EXPECT_EQ(PathOfUnit(backend, 1), "/dev/hidraw2");
    EXPECT_EQ(PathOfUnit(backend, 2), "");
}

TEST_F(HidBackendTest, HidapiIsInitialisedOnce)
{
    world.Add("/dev/hidraw1");
    HidBackend& backend = Backend();
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(backend.Open(kPid, 1), nullptr);
    EXPECT_EQ(world.initCalls, 1);
}

TEST_F(HidBackendTest, FailedInitialisationOpensNothing)
{
    world.Add("/dev/hidraw1");
    world.initFails = true;
    HidBackend& backend = Backend();
    EXPECT_EQ(backend.Open(kPid, 1), nullptr);
    EXPECT_EQ(world.boards["/dev/hidraw1"].opens, 0);
}

TEST_F(HidBackendTest, ReportGoesOutAsItIsAndTheAnswerComesBack)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    auto unit = Backend().Open(kPid, 1);
    ASSERT_NE(unit, nullptr);
    answer.fill(0xAA);
    ASSERT_TRUE(unit->Exchange(kWrite5, std::span(answer).first(6)));
    ASSERT_EQ(board.written.size(), 1u);
    EXPECT_EQ(board.written[0], (Bytes{2, 0x81, 0, 5, 9, 0}));
    EXPECT_EQ(std::vector(answer.begin(), answer.begin() + 6), (Bytes{2, 0x81, 0, 5, 9, 0}));
    EXPECT_EQ(answer[6], 0xAA) << "wrote past a 6-byte answer";
    EXPECT_EQ(board.readTimeouts.back(), 250);
}

TEST_F(HidBackendTest, ShortAnswerIsPaddedWithZerosToTheAnswerSize)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    board.answerTail = {};  // a 6-byte input report for a 33-byte serial answer
    auto unit = Backend().Open(kPid, 1);
    ASSERT_NE(unit, nullptr);
    answer.fill(0xAA);
    ASSERT_TRUE(unit->Exchange(kSerialQuery, answer));
    EXPECT_EQ(answer[1], 0x84);
    for (std::size_t i = 6; i < answer.size(); ++i)
        ASSERT_EQ(answer[i], 0) << i;
}

TEST_F(HidBackendTest, AnswerLeftFromEarlierReportIsNotTakenForTheNext)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    auto unit = Backend().Open(kPid, 1);
    ASSERT_NE(unit, nullptr);
    board.pending.push_back(Bytes{2, 0x82, 0, 1, 0x77, 0});  // arrived after its time-out
    ASSERT_TRUE(unit->Exchange(kWrite5, std::span(answer).first(6)));
    EXPECT_EQ(answer[3], 5);
    EXPECT_EQ(answer[4], 9);
}

struct ExchangeFailure {
    const char* name;
    std::optional<int> writeResult;
    bool answers;
    int readResult;
    std::size_t expectedReads;  // waits with the time-out
};
void PrintTo(const ExchangeFailure& c, std::ostream* os) { *os << c.name; }

class HidExchangeFailure : public HidBackendTest, public ::testing::WithParamInterface<ExchangeFailure> {};

TEST_P(HidExchangeFailure, ReportFails)
{
    const ExchangeFailure& c = GetParam();
    FakeBoard& board = world.Add("/dev/hidraw1");
    board.writeResult = c.writeResult;
    board.answers = c.answers;
    board.readResult = c.readResult;
    auto unit = Backend().Open(kPid, 1);
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->Exchange(kWrite5, std::span(answer).first(6)));
    EXPECT_EQ(std::count(board.readTimeouts.begin(), board.readTimeouts.end(), 250),
              static_cast<std::ptrdiff_t>(c.expectedReads));
}

INSTANTIATE_TEST_SUITE_P(, HidExchangeFailure, ::testing::Values(
    ExchangeFailure{"WriteError", -1, true, 0, 0},
    ExchangeFailure{"ShortWrite", 3, true, 0, 0},
    ExchangeFailure{"NothingWritten", 0, true, 0, 0},
    ExchangeFailure{"AnswerTimesOut", std::nullopt, false, 0, 1},
    ExchangeFailure{"ReadError", std::nullopt, false, -1, 1}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HidBackendTest, FailedOpenLeavesNothingOpen)
{
    world.Add("/dev/hidraw1").openFails = true;
    world.Add("/dev/hidraw2");
    HidBackend& backend = Backend();
    EXPECT_EQ(backend.Open(kPid, 1), nullptr);
    EXPECT_EQ(world.boards["/dev/hidraw2"].opens, 0) << "unit 1 must not fall through to the next board";
}

TEST_F(HidBackendTest, ProductIdsThatAreNoUsbIdFail)
{
    world.Add("/dev/hidraw1");
    HidBackend& backend = Backend();
    EXPECT_EQ(backend.Open(0, 1), nullptr);
    EXPECT_EQ(backend.Open(kPid + 0x10000, 1), nullptr);
    EXPECT_EQ(backend.Open(-1, 1), nullptr);
    EXPECT_EQ(world.boards["/dev/hidraw1"].opens, 0);
}

TEST_F(HidBackendTest, CloseClosesTheDeviceAndReleasesTheUnit)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    HidBackend& backend = Backend();
    auto first = backend.Open(kPid, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(backend.Open(kPid, 1), nullptr) << "a held unit opens once";
    EXPECT_EQ(board.opens, 1);
    first.reset();
    EXPECT_EQ(board.closes, 1);
    auto second = backend.Open(kPid, 1);
    EXPECT_NE(second, nullptr);
    second.reset();
    EXPECT_EQ(board.closes, 2);
}

TEST_F(HidBackendTest, UnitsOutliveTheirBackend)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    auto unit = Backend().Open(kPid, 1);
    ASSERT_NE(unit, nullptr);
    backend_.reset();
    EXPECT_TRUE(unit->Exchange(kWrite5, std::span(answer).first(6)));
    unit.reset();
    EXPECT_EQ(board.closes, 1);
}

}  // namespace
}  // namespace vpe::lib
