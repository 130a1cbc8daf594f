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
#include "error_printer.h"

namespace vpe::lib {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint16_t kPid = VELMORPE_PRODUCT_ID;
constexpr RawReport kWrite5{2, 0x81, 0, 5, 9, 0};
constexpr RawReport kSerialQuery{2, 0x84, 0, 0, 0, 0};

// How a stand-in board behaves once opened.
struct FakeBoard {
    HidDeviceInfo info;
    std::optional<Error> openFails;  // why hidapi's open fails, when it does
    Error ioFailure = Error::Io;  // why a Write or ReadTimeout returning -1 failed
    std::optional<int> writeResult;  // what Write returns; default: all bytes
    int readResult = 0;  // used when no answer is queued: 0 = time-out, -1 = error
    bool answers = true;  // queue an answer after each write
    Bytes answerTail{0x11, 0x22};  // answer = written bytes + this
    std::optional<Bytes> reply;  // queued after each write instead, when set
    std::optional<Bytes> serialReply;  // queued after a serial-number query instead, when set
    std::deque<Bytes> beforeAnswer;  // queued ahead of the next answer: what else the board sends
    std::deque<Bytes> pending;  // input reports waiting to be read
    std::vector<Bytes> written;
    std::vector<int> readTimeouts;
    int opens = 0;
    int closes = 0;
};

// Output report layouts: the board's configuration interface with and without report ids,
// and a keyboard whose only output is its LED byte.
const HidReportLayout kNumbered{true, {{2, 5}}};
const HidReportLayout kUnnumbered{false, {{0, 6}}};
const HidReportLayout kKeyboard{false, {{0, 1}}};

HidDeviceInfo Interface(const std::string& path, std::uint16_t vendor, std::uint16_t product, std::uint16_t usagePage,
                        const std::string& usbDevice = "", int number = -1,
                        std::optional<HidReportLayout> layout = std::nullopt)
{
    HidDeviceInfo info;
    info.path = path;
    info.vendorId = vendor;
    info.productId = product;
    info.usagePage = usagePage;
    info.usbDevice = usbDevice;
    info.interfaceNumber = number;
    info.layout = std::move(layout);
    return info;
}

struct World {
    std::map<std::string, FakeBoard> boards;
    int initCalls = 0;
    bool initFails = false;
    std::vector<std::uint16_t> enumerated;

    FakeBoard& Add(const std::string& path, std::uint16_t vendor = 0x1209, std::uint16_t product = kPid,
                   std::uint16_t usagePage = 0xff00)
    {
        FakeBoard& board = boards[path];
        board.info = Interface(path, vendor, product, usagePage);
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
        if (result > 0) {
            board_.pending.insert(board_.pending.end(), board_.beforeAnswer.begin(), board_.beforeAnswer.end());
            board_.beforeAnswer.clear();
        }
        const bool serialQuery = data.size() > 2 && (data[1] == 0x84 || (data[0] == 0 && data[2] == 0x84));
        if (result > 0 && board_.answers && serialQuery && board_.serialReply) {
            board_.pending.push_back(*board_.serialReply);
        } else if (result > 0 && board_.answers && board_.reply) {
            board_.pending.push_back(*board_.reply);
        } else if (result > 0 && board_.answers) {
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
    Error Failure() const override { return board_.ioFailure; }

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
    Opened<HidConnection> Open(const std::string& path) override
    {
        const auto it = world_.boards.find(path);
        if (it == world_.boards.end())
            return {nullptr, Error::Unplugged};
        if (it->second.openFails)
            return {nullptr, *it->second.openFails};
        return {std::make_unique<FakeConnection>(it->second)};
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
    // Path of the board that `unit` opened, or "" when the open failed. Boards asked for
    // their serial numbers on the way are closed again; the unit's board stays open.
    std::string PathOfUnit(HidBackend& backend, int unit)
    {
        const auto opened = backend.Open(kPid, unit);
        if (!opened.value)
            return "";
        for (const auto& [path, board] : world.boards)
            if (board.opens != board.closes)
                return path;
        return "?";
    }

    World world;
    std::optional<HidBackend> backend_;
    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
};

// The serial's bytes, then zeros to the six bytes of an answer.
Bytes SerialAnswer(std::string_view serial)
{
    Bytes answer(6, 0);
    std::copy_n(serial.begin(), std::min<std::size_t>(serial.size(), answer.size()), answer.begin());
    return answer;
}

TEST_F(HidBackendTest, UnitsNumberTheBoardsByAscendingSerialNumber)
{
    world.Add("/dev/hidraw2").serialReply = SerialAnswer("3000");
    world.Add("/dev/hidraw4").serialReply = SerialAnswer("1000");
    world.Add("/dev/hidraw10").serialReply = SerialAnswer("2000");
    HidBackend& backend = Backend();
    EXPECT_EQ(PathOfUnit(backend, 1), "/dev/hidraw4");
    EXPECT_EQ(PathOfUnit(backend, 2), "/dev/hidraw10");
    EXPECT_EQ(PathOfUnit(backend, 3), "/dev/hidraw2");
    EXPECT_EQ(PathOfUnit(backend, 4), "");
    EXPECT_EQ(PathOfUnit(backend, 0), "");
    EXPECT_EQ(world.enumerated.front(), kPid);
}

TEST_F(HidBackendTest, ABoardWithoutASerialNumberCountsAsZeros)
{
    world.Add("/dev/hidraw1").serialReply = SerialAnswer("1000");
    world.Add("/dev/hidraw2").answers = false;
    world.Add("/dev/hidraw3").openFails = Error::NoPermission;
    HidBackend& backend = Backend();
    EXPECT_EQ(PathOfUnit(backend, 1), "/dev/hidraw2");
    EXPECT_EQ(PathOfUnit(backend, 2), "") << "unit 2 is the board that cannot be opened";
    EXPECT_EQ(PathOfUnit(backend, 3), "/dev/hidraw1");
}

TEST_F(HidBackendTest, EachBoardIsAskedForItsSerialNumberOnceAndALoneBoardNever)
{
    world.Add("/dev/hidraw1").serialReply = SerialAnswer("2000");
    HidBackend& backend = Backend();
    EXPECT_EQ(PathOfUnit(backend, 1), "/dev/hidraw1");
    EXPECT_TRUE(world.boards["/dev/hidraw1"].written.empty()) << "one board is unit 1 without a question";

    world.boards["/dev/hidraw1"].info.hidDevice = "/sys/devices/hid/0003:1209:3650.0001";
    world.Add("/dev/hidraw2").serialReply = SerialAnswer("1000");
    world.boards["/dev/hidraw2"].info.hidDevice = "/sys/devices/hid/0003:1209:3650.0002";
    world.Add("/dev/hidraw3").serialReply = SerialAnswer("3000");  // no HID device known: asked every time
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(PathOfUnit(backend, 1), "/dev/hidraw2");
        EXPECT_EQ(PathOfUnit(backend, 2), "/dev/hidraw1");
    }
    EXPECT_EQ(world.boards["/dev/hidraw1"].written.size(), 1u);
    EXPECT_EQ(world.boards["/dev/hidraw2"].written.size(), 1u);
    EXPECT_EQ(world.boards["/dev/hidraw3"].written.size(), 4u);
    for (const auto& [path, board] : world.boards)
        EXPECT_EQ(board.opens, board.closes) << path;
}

struct OrderCase {
    const char* name;
    std::vector<HidDeviceInfo> boards;
    std::vector<std::string> serials;
    std::vector<std::size_t> expected;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class HidUnitOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(HidUnitOrder, FollowsSerialsThenUsbPortsThenNodes)
{
    const OrderCase& c = GetParam();
    std::vector<HidBackend::SerialBytes> serials;
    for (const std::string& serial : c.serials)
        serials.push_back({static_cast<std::uint8_t>(serial[0]), static_cast<std::uint8_t>(serial[1]),
                           static_cast<std::uint8_t>(serial[2]), static_cast<std::uint8_t>(serial[3])});
    EXPECT_EQ(HidBackend::UnitOrder(c.boards, serials), c.expected);
}

HidDeviceInfo AtPort(const std::string& path, const std::string& usbDevice)
{
    return Interface(path, 1, kPid, 0xff00, usbDevice, 1, kNumbered);
}

INSTANTIATE_TEST_SUITE_P(, HidUnitOrder,
                         ::testing::Values(OrderCase{"SerialBytesInOrder",
                                                     {AtPort("/a", ""), AtPort("/b", ""), AtPort("/c", "")},
                                                     {"1001", "1000", "0999"},
                                                     {2, 1, 0}},
                                           OrderCase{"EqualSerialsByPort",
                                                     {AtPort("/dev/hidraw1", "/sys/devices/usb1/1-10"),
                                                      AtPort("/dev/hidraw7", "/sys/devices/usb1/1-2")},
                                                     {"1000", "1000"},
                                                     {1, 0}},
                                           OrderCase{"PortsBehindAHubAfterTheHubsPort",
                                                     {AtPort("/dev/hidraw1", "/sys/devices/usb1/1-1/1-1.2"),
                                                      AtPort("/dev/hidraw2", "/sys/devices/usb1/1-1/1-1.1"),
                                                      AtPort("/dev/hidraw3", "/sys/devices/usb2/2-1")},
                                                     {"1000", "1000", "1000"},
                                                     {1, 0, 2}},
                                           OrderCase{"EqualSerialsWithoutPortsByNodeNumber",
                                                     {AtPort("/dev/hidraw10", ""), AtPort("/dev/hidraw9", "")},
                                                     {"1000", "1000"},
                                                     {1, 0}}),
                         [](const auto& tp) { return std::string(tp.param.name); });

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

INSTANTIATE_TEST_SUITE_P(
    , HidBoardChoice,
    ::testing::Values(
        BoardChoice{"OtherProductsAreNoBoards",
                    0,
                    {Interface("/a", 0x1209, 0x3651, 0xff00), Interface("/b", 0x1209, kPid, 0xff00)},
                    {"/b"}},
        BoardChoice{"AnyVendorWithoutFilter",
                    0,
                    {Interface("/a", 0x1209, kPid, 0xff00), Interface("/b", 0x16c0, kPid, 0xff00)},
                    {"/a", "/b"}},
        BoardChoice{"VendorFilterKeepsItsVendor",
                    0x16c0,
                    {Interface("/a", 0x1209, kPid, 0xff00), Interface("/b", 0x16c0, kPid, 0xff00)},
                    {"/b"}},
        BoardChoice{"VendorFilterWithNoMatch", 0x0001, {Interface("/a", 0x1209, kPid, 0xff00)}, {}},
        // A board's keyboard (page 1) and its configuration interface (vendor page)
        BoardChoice{"OnlyVendorPagesWhenThereAreAny",
                    0,
                    {Interface("/k1", 1, kPid, 0x0001), Interface("/c1", 1, kPid, 0xff00),
                     Interface("/k2", 1, kPid, 0x0001), Interface("/c2", 1, kPid, 0xffa0)},
                    {"/c1", "/c2"}},
        BoardChoice{"EveryInterfaceWhenNoneIsVendorDefined",
                    0,
                    {Interface("/b", 1, kPid, 0x0001), Interface("/a", 1, kPid, 0x000c)},
                    {"/a", "/b"}},
        BoardChoice{"APathListedTwiceIsOneBoard",
                    0,
                    {Interface("/a", 1, kPid, 0xff00), Interface("/a", 1, kPid, 0xff00)},
                    {"/a"}},
        BoardChoice{"NoDevices", 0, {}, {}},
        // Interfaces of one USB device are one board.
        BoardChoice{"KeyboardAndMouseOfOneBoardAreOneUnit",
                    0,
                    {Interface("/m1", 1, kPid, 0x0001, "usb-3", 1), Interface("/k1", 1, kPid, 0x0001, "usb-3", 0),
                     Interface("/k2", 1, kPid, 0x0001, "usb-4", 0), Interface("/m2", 1, kPid, 0x0001, "usb-4", 1)},
                    {"/k1", "/k2"}},
        BoardChoice{"TheInterfaceTakingTheReportsIsTheBoard",
                    0,
                    {Interface("/a", 1, kPid, 0x0001, "usb-3", 0, kKeyboard),
                     Interface("/b", 1, kPid, 0x0001, "usb-3", 1, kNumbered),
                     Interface("/c", 1, kPid, 0xff00, "usb-3", 2, kKeyboard)},
                    {"/b"}},
        BoardChoice{"ReportsWithoutIdsTakenToo",
                    0,
                    {Interface("/a", 1, kPid, 0x0001, "usb-3", 0, kKeyboard),
                     Interface("/b", 1, kPid, 0x0001, "usb-3", 1, kUnnumbered)},
                    {"/b"}},
        BoardChoice{"DeviceWhoseInterfacesCannotTakeTheReportsIsNoBoard",
                    0,
                    {Interface("/a", 1, kPid, 0x0001, "usb-3", 0, kKeyboard),
                     Interface("/b", 1, kPid, 0x0001, "usb-4", 1, kNumbered)},
                    {"/b"}},
        BoardChoice{"VendorPageWinsWithinADevice",
                    0,
                    {Interface("/a", 1, kPid, 0x0001, "usb-3", 0), Interface("/b", 1, kPid, 0xff00, "usb-3", 1)},
                    {"/b"}},
        BoardChoice{"SameInterfaceNumberOnTwoBoards",
                    0,
                    {Interface("/x", 1, kPid, 0x0001, "usb-3", 0), Interface("/y", 1, kPid, 0x0001, "usb-4", 0)},
                    {"/x", "/y"}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HidBackendTest, BoardsWithKeyboardAndMouseAreOneUnitEachAndTalkOnTheirConfigurationInterface)
{
    for (const char* usb : {"usb-1.2", "usb-1.3"}) {
        const std::string n = usb[6] == '2' ? "1" : "2";
        world.Add("/dev/hidraw" + n + "0").info =
            Interface("/dev/hidraw" + n + "0", 1, kPid, 0x0001, usb, 0, kKeyboard);
        world.Add("/dev/hidraw" + n + "1").info =
            Interface("/dev/hidraw" + n + "1", 1, kPid, 0x0001, usb, 1, kNumbered);
        world.Add("/dev/hidraw" + n + "2").info = Interface("/dev/hidraw" + n + "2", 1, kPid, 0x0002, usb, 2);
    }
    HidBackend& backend = Backend();
    EXPECT_EQ(PathOfUnit(backend, 1), "/dev/hidraw11");
    EXPECT_EQ(PathOfUnit(backend, 2), "/dev/hidraw21");
    EXPECT_EQ(PathOfUnit(backend, 3), "");
    auto unit = backend.Open(kPid, 2).value;
    ASSERT_NE(unit, nullptr);
    for (auto& [path, board] : world.boards)
        board.written.clear();  // the serial-number queries that ordered the units
    ASSERT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), Error::None);
    for (const auto& [path, board] : world.boards)
        EXPECT_EQ(board.written.size(), path == "/dev/hidraw21" ? 1u : 0u) << path;
}

// hidapi puts the report id in byte 0 both ways: 0 for an interface without ids, in
// front of the report, and hands answers over with their id only when reports carry one.
struct FramingCase {
    const char* name;
    std::optional<HidReportLayout> layout;
    RawReport report;
    Bytes written;  // what reaches hidapi
    Bytes reply;  // what hidapi hands back
    Bytes answer;  // what the caller finds at the start of its answer
};
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

class HidFraming : public HidBackendTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(HidFraming, ReportAndAnswerKeepTheirPlaces)
{
    const FramingCase& c = GetParam();
    FakeBoard& board = world.Add("/dev/hidraw1");
    board.info.layout = c.layout;
    board.reply = c.reply;
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    answer.fill(0xAA);
    ASSERT_EQ(unit->Exchange(c.report, std::span(answer).first(AnswerSize(c.report))), Error::None);
    ASSERT_EQ(board.written.size(), 1u);
    EXPECT_EQ(board.written[0], c.written);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(c.answer.size())), c.answer);
    for (std::size_t i = c.answer.size(); i < AnswerSize(c.report); ++i)
        ASSERT_EQ(answer[i], 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(, HidFraming,
                         ::testing::Values(FramingCase{"SerialWithReportId",
                                                       kNumbered,
                                                       kSerialQuery,
                                                       {2, 0x84, 0, 0, 0, 0},
                                                       {2, '1', '2', '3', '4', 0},
                                                       {'1', '2', '3', '4'}},
                                           FramingCase{"SerialWithoutReportId",
                                                       kUnnumbered,
                                                       kSerialQuery,
                                                       {0, 2, 0x84, 0, 0, 0, 0},
                                                       {'1', '2', '3', '4', 0, 0},
                                                       {'1', '2', '3', '4'}},
                                           FramingCase{"RegisterWithReportId",
                                                       kNumbered,
                                                       RawReport{2, 0x82, 0, 5, 0, 0},
                                                       {2, 0x82, 0, 5, 0, 0},
                                                       {2, 0x82, 0, 5, 0x77, 0},
                                                       {2, 0x82, 0, 5, 0x77, 0}},
                                           FramingCase{"RegisterWithoutReportId",
                                                       kUnnumbered,
                                                       RawReport{2, 0x82, 0, 5, 0, 0},
                                                       {0, 2, 0x82, 0, 5, 0, 0},
                                                       {2, 0x82, 0, 5, 0x77, 0},
                                                       {2, 0x82, 0, 5, 0x77, 0}},
                                           FramingCase{"UndescribedInterfaceAsItComes",
                                                       std::nullopt,
                                                       kSerialQuery,
                                                       {2, 0x84, 0, 0, 0, 0},
                                                       {'1', '2', '3', '4'},
                                                       {'1', '2', '3', '4'}}),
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
        EXPECT_NE(backend.Open(kPid, 1).value, nullptr);
    EXPECT_EQ(world.initCalls, 1);
}

TEST_F(HidBackendTest, FailedInitialisationOpensNothing)
{
    world.Add("/dev/hidraw1");
    world.initFails = true;
    HidBackend& backend = Backend();
    EXPECT_EQ(backend.Open(kPid, 1).error, Error::Io);
    EXPECT_EQ(world.boards["/dev/hidraw1"].opens, 0);
}

TEST_F(HidBackendTest, ReportGoesOutAsItIsAndTheAnswerComesBack)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    answer.fill(0xAA);
    ASSERT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), Error::None);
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
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    answer.fill(0xAA);
    ASSERT_EQ(unit->Exchange(kSerialQuery, answer), Error::None);
    EXPECT_EQ(answer[1], 0x84);
    for (std::size_t i = 6; i < answer.size(); ++i)
        ASSERT_EQ(answer[i], 0) << i;
}

TEST_F(HidBackendTest, AnswerLeftFromEarlierReportIsNotTakenForTheNext)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    board.pending.push_back(Bytes{2, 0x82, 0, 1, 0x77, 0});  // arrived after its time-out
    ASSERT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), Error::None);
    EXPECT_EQ(answer[3], 5);
    EXPECT_EQ(answer[4], 9);
}

// What else a board's interface may hand over between a report and its answer: a key of the
// keyboard collection sharing it, an answer that belongs to another report, a broken report.
struct OtherReportCase {
    const char* name;
    std::optional<HidReportLayout> layout;
    RawReport report;
    std::vector<Bytes> before;  // input reports ahead of the answer
    Bytes reply;  // the answer
    Bytes expected;  // what the caller finds at the start of its answer
};
void PrintTo(const OtherReportCase& c, std::ostream* os) { *os << c.name; }

class HidOtherReports : public HidBackendTest, public ::testing::WithParamInterface<OtherReportCase> {};

TEST_P(HidOtherReports, AreNotTakenForTheAnswer)
{
    const OtherReportCase& c = GetParam();
    FakeBoard& board = world.Add("/dev/hidraw1");
    board.info.layout = c.layout;
    board.reply = c.reply;
    board.beforeAnswer.assign(c.before.begin(), c.before.end());
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->Exchange(c.report, std::span(answer).first(AnswerSize(c.report))), Error::None);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(c.expected.size())), c.expected);
}

const RawReport kRead5{2, 0x82, 0, 5, 0, 0};
const Bytes kKeyDown{1, 0, 0, 4, 0, 0, 0, 0, 0};
const Bytes kAnswer5{2, 0x82, 0, 5, 0x77, 0};

INSTANTIATE_TEST_SUITE_P(
    , HidOtherReports,
    ::testing::Values(
        OtherReportCase{"KeyBeforeARegisterAnswer", kNumbered, kRead5, {kKeyDown}, kAnswer5, kAnswer5},
        OtherReportCase{"KeyBeforeTheSerialNumber",
                        kNumbered,
                        kSerialQuery,
                        {kKeyDown},
                        {2, '1', '2', '3', '4', 0},
                        {'1', '2', '3', '4'}},
        OtherReportCase{"AnswerForAnotherRegister", kNumbered, kRead5, {{2, 0x82, 0, 4, 0x66, 0}}, kAnswer5, kAnswer5},
        OtherReportCase{"AnswerToAnotherCommand",
                        kUnnumbered,
                        kWrite5,
                        {{2, 0x82, 0, 5, 0x66, 0}},
                        {2, 0x81, 0, 5, 9, 0},
                        {2, 0x81, 0, 5, 9, 0}},
        OtherReportCase{"RegisterAnswerBeforeTheSerialNumber",
                        kUnnumbered,
                        kSerialQuery,
                        {{2, 0x82, 0, 93, 0x11, 0}},
                        {'1', '2', '3', '4', 0, 0},
                        {'1', '2', '3', '4'}},
        OtherReportCase{"ShortReportBeforeTheAnswer", kNumbered, kRead5, {{2, 0x82, 0}}, kAnswer5, kAnswer5},
        OtherReportCase{
            "AnswerWithoutEchoCounts", kNumbered, kRead5, {}, {2, 0, 0, 0, 0x77, 0}, {2, 0, 0, 0, 0x77, 0}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HidBackendTest, OnceTheBoardHasEchoedAnAnswerWithoutEchoIsNone)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    board.info.layout = kNumbered;
    board.reply = kAnswer5;
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->Exchange(kRead5, std::span(answer).first(6)), Error::None);
    board.beforeAnswer = {{2, '1', '2', '3', '4', 0}};  // another program's serial-number query, answered
    answer.fill(0);
    ASSERT_EQ(unit->Exchange(kRead5, std::span(answer).first(6)), Error::None);
    EXPECT_EQ(answer[4], 0x77);
}

TEST_F(HidBackendTest, OtherReportsAloneAreATimeOutWithinTheBound)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    board.info.layout = kNumbered;
    board.answers = false;
    board.beforeAnswer = {kKeyDown, kKeyDown, kKeyDown};
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Exchange(kRead5, std::span(answer).first(6)), Error::Timeout);
    const std::vector<int> waits(board.readTimeouts.begin() + 1, board.readTimeouts.end());  // after the drain
    ASSERT_EQ(waits.size(), 4u);
    for (const int wait : waits)
        EXPECT_TRUE(wait > 0 && wait <= 250) << wait;
}

struct ExchangeFailure {
    const char* name;
    std::optional<int> writeResult;
    bool answers;
    int readResult;
    Error ioFailure;  // why hidapi's failed call failed
    std::size_t expectedReads;  // waits with the time-out
    Error expected;
};
void PrintTo(const ExchangeFailure& c, std::ostream* os) { *os << c.name; }

class HidExchangeFailure : public HidBackendTest, public ::testing::WithParamInterface<ExchangeFailure> {};

TEST_P(HidExchangeFailure, ReportFailsWithItsReason)
{
    const ExchangeFailure& c = GetParam();
    FakeBoard& board = world.Add("/dev/hidraw1");
    board.writeResult = c.writeResult;
    board.answers = c.answers;
    board.readResult = c.readResult;
    board.ioFailure = c.ioFailure;
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), c.expected);
    EXPECT_EQ(std::count(board.readTimeouts.begin(), board.readTimeouts.end(), 250),
              static_cast<std::ptrdiff_t>(c.expectedReads));
}

INSTANTIATE_TEST_SUITE_P(
    , HidExchangeFailure,
    ::testing::Values(ExchangeFailure{"WriteError", -1, true, 0, Error::Io, 0, Error::Io},
                      ExchangeFailure{"WriteToAnUnpluggedBoard", -1, true, 0, Error::Unplugged, 0, Error::Unplugged},
                      ExchangeFailure{"ShortWrite", 3, true, 0, Error::Unplugged, 0, Error::Io},
                      ExchangeFailure{"NothingWritten", 0, true, 0, Error::Unplugged, 0, Error::Io},
                      ExchangeFailure{"AnswerTimesOut", std::nullopt, false, 0, Error::Io, 1, Error::Timeout},
                      ExchangeFailure{"ReadError", std::nullopt, false, -1, Error::Io, 1, Error::Io},
                      ExchangeFailure{"UnpluggedWhileWaiting", std::nullopt, false, -1, Error::Unplugged, 1,
                                      Error::Unplugged}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Why an open fails, for each way it can.
struct OpenFailure {
    const char* name;
    int boards;  // plugged in: /dev/hidraw1 ...
    std::optional<Error> openFails;  // what hidapi's open of the first says
    std::int32_t productId;
    int unit;
    Error expected;
};
void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

class HidOpenFailure : public HidBackendTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(HidOpenFailure, SaysWhy)
{
    const OpenFailure& c = GetParam();
    for (int i = 1; i <= c.boards; ++i)
        world.Add("/dev/hidraw" + std::to_string(i));
    if (c.boards > 0)
        world.boards["/dev/hidraw1"].openFails = c.openFails;
    const Opened<OpenUnit> opened = Backend().Open(c.productId, c.unit);
    EXPECT_EQ(opened.value, nullptr);
    EXPECT_EQ(opened.error, c.expected);
    for (const auto& [path, board] : world.boards)
        EXPECT_EQ(board.opens, 0) << path;
}

INSTANTIATE_TEST_SUITE_P(
    , HidOpenFailure,
    ::testing::Values(OpenFailure{"NoBoardPlugged", 0, std::nullopt, kPid, 1, Error::NoBoard},
                      OpenFailure{"FewerBoardsThanTheUnit", 1, std::nullopt, kPid, 2, Error::NoBoard},
                      OpenFailure{"NoPermissionOnTheNode", 1, Error::NoPermission, kPid, 1, Error::NoPermission},
                      OpenFailure{"NodeHeldByTheSystem", 1, Error::Busy, kPid, 1, Error::Busy},
                      OpenFailure{"UnpluggedBetweenListAndOpen", 1, Error::Unplugged, kPid, 1, Error::Unplugged},
                      OpenFailure{"OpenFailsWithoutAReason", 1, Error::None, kPid, 1, Error::Io},
                      OpenFailure{"UnitZero", 1, std::nullopt, kPid, 0, Error::BadArgument},
                      OpenFailure{"UnitFive", 1, std::nullopt, kPid, 5, Error::BadArgument},
                      OpenFailure{"ProductIdZero", 1, std::nullopt, 0, 1, Error::BadArgument},
                      OpenFailure{"ProductIdNegative", 1, std::nullopt, -1, 1, Error::BadArgument},
                      OpenFailure{"ProductIdAboveSixteenBits", 1, std::nullopt, kPid + 0x10000, 1, Error::BadArgument}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HidBackendTest, FailedOpenLeavesNothingOpen)
{
    world.Add("/dev/hidraw1").openFails = Error::NoPermission;
    world.Add("/dev/hidraw2");
    HidBackend& backend = Backend();
    EXPECT_EQ(backend.Open(kPid, 1).value, nullptr);
    const FakeBoard& other = world.boards["/dev/hidraw2"];
    EXPECT_EQ(other.opens, other.closes) << "unit 1 must not fall through to the next board";
    EXPECT_EQ(other.written, (std::vector<Bytes>{Bytes(kSerialQuery.begin(), kSerialQuery.end())}));
}

TEST_F(HidBackendTest, CloseClosesTheDeviceAndReleasesTheUnit)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    HidBackend& backend = Backend();
    auto first = backend.Open(kPid, 1).value;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(backend.Open(kPid, 1).error, Error::Busy) << "a held unit opens once";
    EXPECT_EQ(board.opens, 1);
    first.reset();
    EXPECT_EQ(board.closes, 1);
    auto second = backend.Open(kPid, 1).value;
    EXPECT_NE(second, nullptr);
    second.reset();
    EXPECT_EQ(board.closes, 2);
}

TEST_F(HidBackendTest, UnitsOutliveTheirBackend)
{
    FakeBoard& board = world.Add("/dev/hidraw1");
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    backend_.reset();
    EXPECT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), Error::None);
    unit.reset();
    EXPECT_EQ(board.closes, 1);
}

}  // namespace
}  // namespace vpe::lib
