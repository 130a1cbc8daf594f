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

// One interface as the system shows it, and what reached it.
struct FakeInterface {
    std::optional<Attributes> attributes = Attributes{0x1209, kPid};
    std::optional<Caps> caps = Caps{0xff00, 7, 7};
    bool opens = true;  // with no access rights, for attributes and caps
    bool opensForIo = true;  // read and write
    std::uint32_t openError = windows_error::kAccessDenied;  // CreateFileW's, when it fails
    std::optional<int> writeResult;  // default: all bytes
    bool answers = true;  // an input report follows each write: the report, zero-padded
    bool readFails = false;
    std::uint32_t ioError = 31;  // the system's error of a failed write or read (general failure)
    std::deque<Bytes> input;  // input reports the board has sent
    std::vector<Bytes> written;
    std::vector<int> writeBounds;
    std::vector<int> readWaits;
    int readsStarted = 0;
};

class FakeFile final : public WindowsHidFile {
public:
    explicit FakeFile(FakeInterface& device) : device_(device) {}
    std::optional<Attributes> GetAttributes() override { return device_.attributes; }
    std::optional<Caps> GetCaps() override { return device_.caps; }
    int Write(std::span<const std::uint8_t> data, int milliseconds) override
    {
        device_.written.emplace_back(data.begin(), data.end());
        device_.writeBounds.push_back(milliseconds);
        const int result = device_.writeResult.value_or(static_cast<int>(data.size()));
        if (result > 0 && device_.answers) {
            Bytes answer(data.begin(), data.end());
            answer.resize(device_.caps->inputReportLength, 0);
            device_.input.push_back(answer);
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

TEST_F(WindowsHidTest, EnumerationKeepsTheProductsInterfacesWithTheirUsagePages)
{
    devices["\\\\?\\hid#board-a#col01"] = {};
    devices["\\\\?\\hid#board-a#col02"].caps = Caps{0x01, 9, 0};  // its keyboard: query only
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

    // Only the vendor-page interface is a unit; the keyboard is never opened for I/O.
    EXPECT_NE(Backend().Open(kPid, 1).value, nullptr);
    EXPECT_EQ(Backend().Open(kPid, 2).error, Error::NoBoard);
}

struct LengthCase {
    const char* name;
    std::uint16_t outputLength;
    Bytes written;  // what reaches the board; empty: nothing may
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class OutputLength : public WindowsHidTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(OutputLength, ReportReachesTheBoardAtTheInterfacesOutputLength)
{
    const LengthCase& c = GetParam();
    FakeInterface& board = devices["\\\\?\\hid#board"];
    board.caps = Caps{0xff00, 7, c.outputLength};
    auto unit = Backend().Open(kPid, 1).value;
    ASSERT_NE(unit, nullptr);
    answer.fill(0xAA);
    const bool ok = unit->Exchange(kWrite5, std::span(answer).first(6)) == Error::None;
    if (c.written.empty()) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(board.written.empty());
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(board.written, std::vector<Bytes>{c.written});
    EXPECT_EQ(board.writeBounds, std::vector<int>{kBound});
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 6), (Bytes{2, 0x81, 0, 5, 9, 0}));
    EXPECT_EQ(answer[6], 0xAA) << "wrote past a 6-byte answer";
}

INSTANTIATE_TEST_SUITE_P(, OutputLength,
                         ::testing::Values(LengthCase{"Exact", 6, {2, 0x81, 0, 5, 9, 0}},
                                           LengthCase{"PaddedWithZeros", 9, {2, 0x81, 0, 5, 9, 0, 0, 0, 0}},
                                           LengthCase{"TooShortForTheReport", 5, {}}),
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
    board.input.push_back(Bytes{2, 0x82, 0, 1, 0x77, 0, 0});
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
                      FailureCase{"ShortWrite", 6, true, false, kDeviceNotConnected, Error::Io},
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
    devices["\\\\?\\hid#c"].caps = Caps{0xff00, 0, 7};
    devices["\\\\?\\hid#d"].caps = Caps{0xff00, 7, 0};
    auto api = Api();
    for (const auto& [path, device] : devices)
        EXPECT_EQ(api->Open(path).value, nullptr) << path;
}

}  // namespace
}  // namespace vpe::lib
