// SPDX-License-Identifier: MIT
#include "device/lib/hid_backend.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "device/lib/answers.h"

namespace vpe::lib {
namespace {

constexpr std::uint16_t kVendorDefinedPages = 0xff00;
// Input reports left over from an answer that came too late are dropped before each
// report, so they are not taken for its answer; bounded in case a board keeps talking.
constexpr int kMaxStaleReports = 8;
constexpr int kMaxUnits = 4;
constexpr RawReport kSerialQueryReport{kReportId, kSerialQuery, 0, 0, 0, 0};

Framing FramingOf(const HidDeviceInfo& info)
{
    if (!info.layout)
        return Framing::Unknown;
    return info.layout->numbered ? Framing::Numbered : Framing::Unnumbered;
}

// Rank of an interface as a board's configuration interface: lower is better.
enum Rank { kTakesReports, kVendorPage, kAnyPage, kNoBoard };

Rank RankOf(const HidDeviceInfo& d)
{
    if (d.layout)
        return d.layout->TakesBoardReports() ? kTakesReports : kNoBoard;
    return d.usagePage >= kVendorDefinedPages ? kVendorPage : kAnyPage;
}

// A report sent short never reaches the board whole: that is the board's I/O failing.
Error Sent(const HidConnection& connection, int written, std::size_t size)
{
    if (written < 0)
        return connection.Failure();
    return written >= static_cast<int>(size) ? Error::None : Error::Io;
}

// hidapi takes the report id in byte 0, 0 for an interface without ids. The board's
// reports start with 2: as they are for numbered reports, behind a 0 otherwise.
Error Send(HidConnection& connection, Framing framing, const RawReport& report)
{
    if (framing != Framing::Unnumbered)
        return Sent(connection, connection.Write(report), report.size());
    std::array<std::uint8_t, VELMORPE_REPORT_SIZE + 1> framed{};
    std::copy(report.begin(), report.end(), framed.begin() + 1);
    return Sent(connection, connection.Write(framed), framed.size());
}

// Sends `report` and waits, `timeout` in all, for its answer, passing over the input reports
// that are not it. An I/O error (an unplugged board) or no answer in time is a failure.
Error ExchangeOn(HidConnection& connection, Framing framing, AnswerHistory& history, const RawReport& report,
                 std::span<std::uint8_t> answer, std::chrono::milliseconds timeout)
{
    std::array<std::uint8_t, 64> input{};
    for (int i = 0; i < kMaxStaleReports && connection.ReadTimeout(input, 0) > 0; ++i) {
    }
    if (const Error sent = Send(connection, framing, report); sent != Error::None)
        return sent;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Error::Timeout;
        const int n = connection.ReadTimeout(input, static_cast<int>(left.count()));
        if (n < 0)
            return connection.Failure();
        if (n == 0)
            return Error::Timeout;
        const auto received = std::span(input).first(std::min(static_cast<std::size_t>(n), input.size()));
        if (const auto bytes = AnswerTo(report, received, framing, history)) {
            const std::size_t copied = std::min(bytes->size(), answer.size());
            std::copy_n(bytes->begin(), copied, answer.begin());
            std::fill(answer.begin() + static_cast<std::ptrdiff_t>(copied), answer.end(), 0);
            return Error::None;
        }
    }
}

class HidUnit final : public OpenUnit {
public:
    HidUnit(std::unique_ptr<HidConnection> connection, std::string path, Framing framing,
            std::shared_ptr<HidBackend::Held> held, std::chrono::milliseconds timeout)
        : connection_(std::move(connection)), path_(std::move(path)), framing_(framing), held_(std::move(held)),
          timeout_(timeout)
    {
    }
    ~HidUnit() override
    {
        connection_.reset();
        const std::lock_guard lock(held_->mutex);
        held_->paths.erase(path_);
    }
    HidUnit(const HidUnit&) = delete;
    HidUnit& operator=(const HidUnit&) = delete;

    Error Exchange(const RawReport& report, std::span<std::uint8_t> answer) override
    {
        const std::lock_guard lock(mutex_);
        return ExchangeOn(*connection_, framing_, history_, report, answer, timeout_);
    }

private:
    std::mutex mutex_;
    std::unique_ptr<HidConnection> connection_;
    std::string path_;
    Framing framing_;
    AnswerHistory history_;
    std::shared_ptr<HidBackend::Held> held_;
    std::chrono::milliseconds timeout_;
};

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "3-1.4" (bus 3, port 1, then port 4 of the hub there) as {3, 1, 4}; empty when `usbDevice`
// does not end in such a name.
std::vector<int> PortPath(const std::string& usbDevice)
{
    const std::string name = std::filesystem::path(usbDevice).filename().string();
    std::vector<int> numbers;
    int value = -1;
    for (const char c : name) {
        if (IsDigit(c)) {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 100000)
                return {};
        } else if ((c == '-' && numbers.empty()) || (c == '.' && !numbers.empty())) {
            if (value < 0)
                return {};
            numbers.push_back(value);
            value = -1;
        } else {
            return {};
        }
    }
    if (value < 0 || numbers.empty())
        return {};
    numbers.push_back(value);
    return numbers;
}

// Paths compared with their numbers as numbers: /dev/hidraw9 before /dev/hidraw10.
bool NaturalLess(std::string_view a, std::string_view b)
{
    const auto number = [](std::string_view s) {
        const std::size_t digits = std::find_if_not(s.begin(), s.end(), IsDigit) - s.begin();
        const std::size_t zeros = std::min(s.find_first_not_of('0'), digits);
        return std::pair(s.substr(zeros, digits - zeros), digits);
    };
    while (!a.empty() && !b.empty()) {
        if (IsDigit(a[0]) && IsDigit(b[0])) {
            const auto [x, xLength] = number(a);
            const auto [y, yLength] = number(b);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (x != y)
                return x < y;
            a.remove_prefix(xLength);
            b.remove_prefix(yLength);
        } else {
            if (a[0] != b[0])
                return a[0] < b[0];
            a.remove_prefix(1);
            b.remove_prefix(1);
        }
    }
    return a.size() < b.size();
}

}  // namespace

HidBackend::HidBackend(std::unique_ptr<HidApi> api, std::uint16_t vendorId, std::chrono::milliseconds timeout)
    : api_(std::move(api)), vendorId_(vendorId), timeout_(timeout)
{
}

std::vector<HidDeviceInfo> HidBackend::Boards(const std::vector<HidDeviceInfo>& devices, std::uint16_t productId,
                                              std::uint16_t vendorId)
{
    // Best interface of each physical device.
    std::map<std::string, const HidDeviceInfo*> best;
    for (const HidDeviceInfo& d : devices) {
        if (d.productId != productId || (vendorId != 0 && d.vendorId != vendorId) || d.path.empty() ||
            RankOf(d) == kNoBoard)
            continue;
        const HidDeviceInfo*& chosen = best[d.usbDevice.empty() ? "path:" + d.path : "usb:" + d.usbDevice];
        const auto key = [](const HidDeviceInfo* i) { return std::tuple(RankOf(*i), i->interfaceNumber, i->path); };
        if (!chosen || key(&d) < key(chosen))
            chosen = &d;
    }
    Rank needed = kAnyPage;
    for (const auto& [device, d] : best)
        needed = std::min(needed, std::max(RankOf(*d), kVendorPage));
    std::vector<HidDeviceInfo> boards;
    for (const auto& [device, d] : best)
        if (RankOf(*d) <= needed)
            boards.push_back(*d);
    std::sort(boards.begin(), boards.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    boards.erase(
        std::unique(boards.begin(), boards.end(), [](const auto& a, const auto& b) { return a.path == b.path; }),
        boards.end());
    return boards;
}

std::vector<std::string> HidBackend::BoardPaths(const std::vector<HidDeviceInfo>& devices, std::uint16_t productId,
                                                std::uint16_t vendorId)
{
    std::vector<std::string> paths;
    for (const HidDeviceInfo& board : Boards(devices, productId, vendorId))
        paths.push_back(board.path);
    return paths;
}

std::vector<std::size_t> HidBackend::UnitOrder(const std::vector<HidDeviceInfo>& boards,
                                               const std::vector<SerialBytes>& serials)
{
    std::vector<std::size_t> order(boards.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (serials[a] != serials[b])
            return serials[a] < serials[b];
        const std::vector<int> portA = PortPath(boards[a].usbDevice);
        const std::vector<int> portB = PortPath(boards[b].usbDevice);
        if (portA != portB)
            return portA < portB;
        return NaturalLess(boards[a].path, boards[b].path);
    });
    return order;
}

HidBackend::SerialBytes HidBackend::SerialOf(const HidDeviceInfo& board)
{
    if (!board.hidDevice.empty())
        if (const auto known = serials_.find(board.hidDevice); known != serials_.end())
            return known->second;
    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
    if (const auto opened = api_->Open(board.path); opened.value) {
        AnswerHistory history;
        if (ExchangeOn(*opened.value, FramingOf(board), history, kSerialQueryReport, answer, timeout_) != Error::None)
            answer.fill(0);
    }
    const SerialBytes serial{answer[0], answer[1], answer[2], answer[3]};
    if (!board.hidDevice.empty())
        serials_[board.hidDevice] = serial;
    return serial;
}

Opened<OpenUnit> HidBackend::Open(std::int32_t productId, int unit)
{
    if (productId <= 0 || productId > 0xffff || unit < 1 || unit > kMaxUnits)
        return {nullptr, Error::BadArgument};
    const std::lock_guard lock(mutex_);
    if (!initialized_)
        initialized_ = api_->Init();
    if (!initialized_)
        return {nullptr, Error::Io};
    const auto id = static_cast<std::uint16_t>(productId);
    const std::vector<HidDeviceInfo> boards = Boards(api_->Enumerate(id), id, vendorId_);
    if (static_cast<std::size_t>(unit) > boards.size())
        return {nullptr, Error::NoBoard};
    // One board is unit 1 without being asked anything.
    std::size_t index = 0;
    if (boards.size() > 1) {
        std::vector<SerialBytes> serials;
        serials.reserve(boards.size());
        for (const HidDeviceInfo& board : boards)
            serials.push_back(SerialOf(board));
        index = UnitOrder(boards, serials)[static_cast<std::size_t>(unit) - 1];
    }
    const HidDeviceInfo& board = boards[index];
    const std::string& path = board.path;
    {
        const std::lock_guard heldLock(held_->mutex);
        if (held_->paths.count(path))
            return {nullptr, Error::Busy};
    }
    auto opened = api_->Open(path);
    if (!opened.value)
        return {nullptr, opened.error == Error::None ? Error::Io : opened.error};
    const std::lock_guard heldLock(held_->mutex);
    held_->paths.insert(path);
    return {std::make_unique<HidUnit>(std::move(opened.value), path, FramingOf(board), held_, timeout_)};
}

}  // namespace vpe::lib
