// SPDX-License-Identifier: MIT
// The Windows USB calls' logic, with the system's HID calls replaced by a stand-in board,
// driven through the USB backend as the library drives it.
#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/lib/hid_backend.h"
#include "device/lib/windows/windows_hid.h"
#include "error_printer.h"

namespace vpe::lib {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Attributes = WindowsHidFile::Attributes;
using Caps = WindowsHidFile::Caps;
constexpr std::uint16_t kPid = VELMORPE_PRODUCT_ID;
constexpr int kBound = 1000;
constexpr RawReport kWrite5{2, 0x81, 0, 5, 9, 0};
const Bytes kWrite5Bytes(kWrite5.begin(), kWrite5.end());

constexpr RawReport kSerialQueryReport{2, 0x84, 0, 0, 0, 0};
const Bytes kSerial{0x10, 0x01, 0x02, 0x00};

// Collections as Windows describes them: usage page, input and output length (id byte
// included), numbered, the output reports' ids.
const Caps kUnnumberedBoard{0xff00, 7, 7, false, {0}};
const Caps kNumberedBoard{0xff00, 6, 6, true, {2}};
const Caps kKeyboard{0x01, 9, 2, true, {1}};  // its LEDs are output report 1
// Wine's one interface for a board whose keyboard (id 1) and board (id 2) share a device.
const Caps kMergedBoard{0x01, 9, 6, true, {1, 2}};

// One interface as the system shows it, and what reached it.
struct FakeInterface {
    std::optional<Attributes> attributes = Attributes{0x1209, kPid};
    std::optional<Caps> caps = kUnnumberedBoard;
    bool opens = true;  // with no access rights, for attributes and caps
    bool opensForIo = true;  // read and write
    std::uint32_t openError = windows_error::kAccessDenied;  // CreateFileW's, when it fails
    std::optional<int> writeResult;  // default: all bytes
    bool answers = true;  // the board answers each report: an echo, or its serial number
    std::vector<Bytes> beforeEachAnswer;  // input reports that come between a report and its answer
    bool readFails = false;
    std::uint32_t ioError = 31;  // the system's error of a failed write or read (general failure)
    std::deque<Bytes> input;  // input reports as ReadFile gives them: report id (or 0) first
    std::vector<Bytes> written;  // the buffers WriteFile was given
    std::vector<Bytes> received;  // the reports as they reached the board (id only when numbered)
    std::vector<int> writeBounds;
    std::vector<int> readWaits;
    int readsStarted = 0;
    int ioOpens = 0;
};

// What the board sends back for `report` (as it received it), framed as ReadFile gives it.
Bytes AnswerOf(const Caps& caps, const Bytes& report)
{
    Bytes answer = report;
    if (report.size() > 1 && report[1] == 0x84) {  // byte 0 is 2, as id or as data
        answer.assign(kSerial.begin(), kSerial.end());
        if (caps.numbered)
            answer.insert(answer.begin(), 2);
    }
    if (!caps.numbered)
        answer.insert(answer.begin(), 0);
    answer.resize(caps.inputReportLength, 0);
    return answer;
}

class FakeFile final : public WindowsHidFile {
public:
    explicit FakeFile(FakeInterface& device) : device_(device) {}
    std::optional<Attributes> GetAttributes() override { return device_.attributes; }
    std::optional<Caps> GetCaps() override { return device_.caps; }
    // As wine passes reports on: the whole buffer for a numbered collection, the buffer
    // after its first byte otherwise, whatever that byte is.
    int Write(std::span<const std::uint8_t> data, int milliseconds) override
    {
        device_.written.emplace_back(data.begin(), data.end());
        device_.writeBounds.push_back(milliseconds);
        if (data.size() != device_.caps->outputReportLength)
            return -1;  // Windows takes a report only at the collection's output length
        const Bytes report(data.begin() + (device_.caps->numbered ? 0 : 1), data.end());
        const int result = device_.writeResult.value_or(static_cast<int>(data.size()));
        if (result > 0) {
            device_.received.push_back(report);
            if (device_.answers) {
                device_.input.insert(device_.input.end(), device_.beforeEachAnswer.begin(),
                                     device_.beforeEachAnswer.end());
                device_.input.push_back(AnswerOf(*device_.caps, report));
            }
        }
        return result;
    }
    bool StartRead(std::size_t size) override
    {
        EXPECT_FALSE(reading_) << "a second read started while one is pending";
        EXPECT_EQ(size, device_.caps->inputReportLength);
        ++device_.readsStarted;
        reading_ = !device_.readFails;
        return reading_;
    }
    int FinishRead(std::span<std::uint8_t> data, int milliseconds) override
    {
        device_.readWaits.push_back(milliseconds);
        if (!reading_)
            return -1;
        if (device_.input.empty())
            return 0;
        reading_ = false;
        const Bytes report = device_.input.front();
        device_.input.pop_front();
        const std::size_t n = std::min(report.size(), data.size());
        std::copy_n(report.begin(), n, data.begin());
        return static_cast<int>(n);
    }
    std::uint32_t LastError() const override { return device_.ioError; }

private:
    FakeInterface& device_;
    bool reading_ = false;
};

class FakeSystem final : public WindowsHidSystem {
public:
    explicit FakeSystem(std::map<std::string, FakeInterface>& devices) : devices_(devices) {}
    std::vector<std::string> InterfacePaths() override
    {
        std::vector<std::string> paths;
        for (const auto& entry : devices_)
            paths.insert(paths.begin(), entry.first);  // the system's order is not ours
        return paths;
    }
    OpenedWindowsFile OpenFile(const std::string& path, bool forIo) override
    {
        FakeInterface& device = devices_.at(path);
        if (!(forIo ? device.opensForIo : device.opens))
            return {nullptr, device.openError};
        device.ioOpens += forIo ? 1 : 0;
        return {std::make_unique<FakeFile>(device)};
    }

private:
    std::map<std::string, FakeInterface>& devices_;
};

class WindowsHidTest : public ::testing::Test {
protected:
    std::unique_ptr<HidApi> Api()
    {
        return MakeWindowsHidApi(std::make_unique<FakeSystem>(devices), std::chrono::milliseconds(kBound));
    }
    HidBackend& Backend()
    {
        backend_.emplace(Api(), 0, std::chrono::milliseconds(kBound));
        return *backend_;
    }

    std::map<std::string, FakeInterface> devices;
    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
    std::optional<HidBackend> backend_;
};

TEST_F(WindowsHidTest, EnumerationKeepsTheProductsInterfacesWithTheirUsagePagesAndReports)
{
    devices["\\\\?\\hid#board-a#col01"] = {};
    devices["\\\\?\\hid#board-a#col02"].caps = kKeyboard;
    devices["\\\\?\\hid#board-a#col02"].opensForIo = false;
    devices["\\\\?\\hid#other"].attributes = Attributes{0x1209, kPid + 1};
    devices["\\\\?\\hid#locked"].opens = false;
    devices["\\\\?\\hid#mute"].attributes.reset();
    devices["\\\\?\\hid#nocaps"].caps.reset();

    auto api = Api();
    ASSERT_TRUE(api->Init());
    std::vector<HidDeviceInfo> found = api->Enumerate(kPid);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    ASSERT_EQ(found.size(), 3u);
    const std::vector<std::pair<std::string, std::uint16_t>> expected{
        {"\\\\?\\hid#board-a#col01", 0xff00}, {"\\\\?\\hid#board-a#col02", 0x01}, {"\\\\?\\hid#nocaps", 0}};
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].path, expected[i].first);
        EXPECT_EQ(found[i].usagePage, expected[i].second) << found[i].path;
        EXPECT_EQ(found[i].vendorId, 0x1209);
        EXPECT_EQ(found[i].productId, kPid);
    }
    ASSERT_TRUE(found[0].layout && found[1].layout);
    EXPECT_TRUE(found[0].layout->TakesBoardReports());
    EXPECT_FALSE(found[0].layout->numbered);
    EXPECT_FALSE(found[1].layout->TakesBoardReports());
    EXPECT_TRUE(found[1].layout->numbered);
    EXPECT_FALSE(found[2].layout);

    // Only the board's collection is a unit; the keyboard's is never opened for I/O.
    EXPECT_NE(Backend().Open(kPid, 1).value, nullptr);
    EXPECT_EQ(Backend().Open(kPid, 2).error, Error::NoBoard);
    EXPECT_EQ(devices["\\\\?\\hid#board-a#col02"].ioOpens, 0);
}

// One board's interfaces as Windows shows them, and what goes through the board's.
struct FramingCase {
    const char* name;
    Caps board;  // the collection the board is configured through
    std::optional<Caps> keyboard;  // the board's keyboard as an interface of its own
    Bytes written;  // the buffer WriteFile is given for kWrite5
    Bytes received;  // what reaches the board: the same six bytes Linux sends it
};
void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

class Framing : public WindowsHidTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(Framing, ReportsGoIdFirstAtTheOutputLengthAndAnswersComeAsOnLinux)
{
    const FramingCase& c = GetParam();
    FakeInterface& board = devices["\\\\?\\hid#board#col02"];
    board.caps = c.board;
    if (c.keyboard) {
        FakeInterface& keyboard = devices["\\\\?\\hid#board#col01"];
        keyboard.caps = c.keyboard;
        keyboard.answers = false;
    }
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Backend().Open(kPid, 2).error, Error::NoBoard) << "a second unit: the keyboard's collection";

    // Sharing the interface, the board's keyboard reports a key before each answer.
    if (std::count(c.board.outputIds.begin(), c.board.outputIds.end(), 1))
        board.beforeEachAnswer = {Bytes{1, 0, 0, 4, 0, 0, 0, 0, 0}};
    answer.fill(0xAA);
    ASSERT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), Error::None);
    EXPECT_EQ(board.written, std::vector<Bytes>{c.written});
    EXPECT_EQ(board.received, std::vector<Bytes>{c.received});
    EXPECT_EQ(board.writeBounds, std::vector<int>{kBound});
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 6), kWrite5Bytes);
    EXPECT_EQ(answer[6], 0xAA) << "wrote past a 6-byte answer";

    // The serial number comes without the report id in front, as on Linux.
    ASSERT_EQ(unit->Exchange(kSerialQueryReport, answer), Error::None);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 5), (Bytes{0x10, 0x01, 0x02, 0x00, 0}));
    for (const auto& [path, device] : devices)
        EXPECT_EQ(device.ioOpens, path == "\\\\?\\hid#board#col02" ? 1 : 0) << path;
}

INSTANTIATE_TEST_SUITE_P(
    , Framing,
    ::testing::Values(
        FramingCase{"NoIds", kUnnumberedBoard, std::nullopt, {0, 2, 0x81, 0, 5, 9, 0}, {2, 0x81, 0, 5, 9, 0}},
        FramingCase{"NoIdsPaddedWithZeros",
                    Caps{0xff00, 9, 9, false, {0}},
                    std::nullopt,
                    {0, 2, 0x81, 0, 5, 9, 0, 0, 0},
                    {2, 0x81, 0, 5, 9, 0, 0, 0}},
        FramingCase{"Id2", kNumberedBoard, std::nullopt, {2, 0x81, 0, 5, 9, 0}, {2, 0x81, 0, 5, 9, 0}},
        FramingCase{"Id2PaddedWithZeros",
                    Caps{0xff00, 9, 9, true, {2, 3}},
                    std::nullopt,
                    {2, 0x81, 0, 5, 9, 0, 0, 0, 0},
                    {2, 0x81, 0, 5, 9, 0, 0, 0, 0}},
        FramingCase{"NoIdsBesideAKeyboardCollection",
                    kUnnumberedBoard,
                    kKeyboard,
                    {0, 2, 0x81, 0, 5, 9, 0},
                    {2, 0x81, 0, 5, 9, 0}},
        FramingCase{
            "Id2BesideAKeyboardCollection", kNumberedBoard, kKeyboard, {2, 0x81, 0, 5, 9, 0}, {2, 0x81, 0, 5, 9, 0}},
        // A board whose collection is on the keyboard's page: only the caps tell them apart.
        FramingCase{"Id2OnTheKeyboardsPageBesideAKeyboardCollection",
                    Caps{0x01, 6, 6, true, {2}},
                    kKeyboard,
                    {2, 0x81, 0, 5, 9, 0},
                    {2, 0x81, 0, 5, 9, 0}},
        FramingCase{"OneMergedInterface", kMergedBoard, std::nullopt, {2, 0x81, 0, 5, 9, 0}, {2, 0x81, 0, 5, 9, 0}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(WindowsHidTest, CollectionsWithoutRoomForTheBoardsReportAreNoBoard)
{
    devices["\\\\?\\hid#short"].caps = Caps{0xff00, 7, 6, false, {0}};
    devices["\\\\?\\hid#other-id"].caps = Caps{0xff00, 7, 7, true, {3}};
    devices["\\\\?\\hid#keyboard"].caps = kKeyboard;
    EXPECT_EQ(Backend().Open(kPid, 1).error, Error::NoBoard);
    for (const auto& [path, device] : devices) {
        EXPECT_TRUE(device.written.empty()) << path;
        EXPECT_EQ(device.ioOpens, 0) << path;
    }
}

// What WriteFile's count of bytes written makes of a report.
struct CountCase {
    const char* name;
    Caps caps;
    int written;
    Error expected;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class WrittenCount : public WindowsHidTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(WrittenCount, OnlyTheIdByteMayBeMissing)
{
    const CountCase& c = GetParam();
    FakeInterface& board = devices["\\\\?\\hid#board"];
    board.caps = c.caps;
    board.writeResult = c.written;
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, WrittenCount,
                         ::testing::Values(CountCase{"NoIdsAll", kUnnumberedBoard, 7, Error::None},
                                           CountCase{"NoIdsAllButTheId", kUnnumberedBoard, 6, Error::None},
                                           CountCase{"NoIdsTwoShort", kUnnumberedBoard, 5, Error::Io},
                                           CountCase{"NoIdsNothing", kUnnumberedBoard, 0, Error::Io},
                                           CountCase{"Id2All", kNumberedBoard, 6, Error::None},
                                           CountCase{"Id2AllButTheId", kNumberedBoard, 5, Error::None},
                                           CountCase{"Id2TwoShort", kNumberedBoard, 4, Error::Io},
                                           CountCase{"Id2OneMore", kNumberedBoard, 7, Error::Io}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(WindowsHidTest, ReadLeftPendingByTheDrainIsTheOneThatBringsTheAnswer)
{
    FakeInterface& board = devices["\\\\?\\hid#board"];
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), Error::None);
    EXPECT_EQ(board.readsStarted, 1);
    EXPECT_EQ(board.readWaits, (std::vector<int>{0, kBound}));

    // A late answer to an earlier report is drained before the next report goes out.
    board.input.push_back(Bytes{0, 2, 0x82, 0, 1, 0x77, 0});
    const RawReport read1{2, 0x82, 0, 1, 0, 0};
    ASSERT_EQ(unit->Exchange(read1, std::span(answer).first(6)), Error::None);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 6), (Bytes{2, 0x82, 0, 1, 0, 0}));
}

struct FailureCase {
    const char* name;
    std::optional<int> writeResult;
    bool answers;
    bool readFails;
    std::uint32_t ioError;  // what the system says of the failed write or read
    Error expected;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ExchangeFailure : public WindowsHidTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExchangeFailure, ReportFailsWithItsReasonAndTheNextOneStartsAfresh)
{
    const FailureCase& c = GetParam();
    FakeInterface& board = devices["\\\\?\\hid#board"];
    board.writeResult = c.writeResult;
    board.answers = c.answers;
    board.readFails = c.readFails;
    board.ioError = c.ioError;
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), c.expected);
    for (const int wait : board.readWaits)
        EXPECT_LE(wait, kBound);

    board = FakeInterface{};
    EXPECT_EQ(unit->Exchange(kWrite5, std::span(answer).first(6)), Error::None);
}

using namespace windows_error;
INSTANTIATE_TEST_SUITE_P(
    , ExchangeFailure,
    ::testing::Values(FailureCase{"WriteFails", -1, true, false, 31, Error::Io},
                      FailureCase{"WriteTimesOut", -1, true, false, kTimeout, Error::Timeout},
                      FailureCase{"WriteToAnUnpluggedBoard", -1, true, false, kDeviceNotConnected, Error::Unplugged},
                      FailureCase{"ShortWrite", 5, true, false, kDeviceNotConnected, Error::Io},
                      FailureCase{"AnswerTimesOut", std::nullopt, false, false, 31, Error::Timeout},
                      FailureCase{"ReadCannotStart", std::nullopt, true, true, 31, Error::Io},
                      FailureCase{"ReadOfAnUnpluggedBoard", std::nullopt, true, true, kDeviceNotConnected,
                                  Error::Unplugged}),
    [](const auto& tp) { return std::string(tp.param.name); });

// What CreateFileW's failure on the board's interface makes of the open.
struct OpenCase {
    const char* name;
    std::uint32_t openError;
    Error expected;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenFailure : public WindowsHidTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenFailure, SaysWhy)
{
    FakeInterface& board = devices["\\\\?\\hid#board"];
    board.opensForIo = false;
    board.openError = GetParam().openError;
    const Opened<OpenUnit> opened = Backend().Open(kPid, 1);
    EXPECT_EQ(opened.value, nullptr);
    EXPECT_EQ(opened.error, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, OpenFailure,
                         ::testing::Values(OpenCase{"AccessDenied", kAccessDenied, Error::NoPermission},
                                           OpenCase{"SharingViolation", kSharingViolation, Error::Busy},
                                           OpenCase{"GoneSinceTheListing", kFileNotFound, Error::Unplugged},
                                           OpenCase{"DeviceNotConnected", kDeviceNotConnected, Error::Unplugged},
                                           OpenCase{"OutOfHandles", kTooManyOpenFiles, Error::NoResources},
                                           OpenCase{"AnyOtherError", 31, Error::Io}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(WindowsHidTest, AnswerWithoutAReportIdComesBackAsHidrawGivesIt)
{
    FakeInterface& board = devices["\\\\?\\hid#board"];
    board.answers = false;
    auto api = Api();
    auto connection = api->Open("\\\\?\\hid#board").value;
    ASSERT_NE(connection, nullptr);
    board.input.push_back(Bytes{0, 0x11, 0x22, 0x33, 0, 0, 0});
    std::array<std::uint8_t, 8> data{};
    EXPECT_EQ(connection->ReadTimeout(data, kBound), 6);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 3), (Bytes{0x11, 0x22, 0x33}));
}

TEST_F(WindowsHidTest, OpenNeedsReadWriteAccessAndBothReportLengths)
{
    devices["\\\\?\\hid#a"].opensForIo = false;
    devices["\\\\?\\hid#b"].caps.reset();
    devices["\\\\?\\hid#c"].caps = Caps{0xff00, 0, 7, false, {0}};
    devices["\\\\?\\hid#d"].caps = Caps{0xff00, 7, 0, false, {}};
    auto api = Api();
    for (const auto& [path, device] : devices)
        EXPECT_EQ(api->Open(path).value, nullptr) << path;
}

}  // namespace
}  // namespace vpe::lib
