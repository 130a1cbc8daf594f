// SPDX-License-Identifier: MIT
#include "device/lib/hid_backend.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

namespace vpe::lib {
namespace {

constexpr std::uint16_t kVendorDefinedPages = 0xff00;
// Input reports left over from an answer that came too late are dropped before each
// report, so they are not taken for its answer; bounded in case a board keeps talking.
constexpr int kMaxStaleReports = 8;
constexpr int kMaxUnits = 4;

// How reports travel to and from an interface, as hidapi frames them.
enum class Framing {
    Unknown,     // no descriptor: reports go as they are (byte 0 = id 2), answers come as they are
    Numbered,    // reports go as they are; answers arrive with their report id in byte 0
    Unnumbered,  // hidapi wants a 0 in front of a report; answers arrive without an id
};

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
        std::array<std::uint8_t, 64> input{};
        for (int i = 0; i < kMaxStaleReports && connection_->ReadTimeout(input, 0) > 0; ++i) {
        }
        if (const Error sent = Send(report); sent != Error::None)
            return sent;
        const int n = connection_->ReadTimeout(input, static_cast<int>(timeout_.count()));
        if (n < 0)
            return connection_->Failure();
        if (n == 0)
            return Error::Timeout;
        // Register answers keep the report id in byte 0, as the report had it; the serial
        // number starts the answer, so an id in front of it is dropped.
        const auto size = std::min(static_cast<std::size_t>(n), input.size());
        const std::size_t skip = framing_ == Framing::Numbered && report[1] == kSerialQuery ? 1 : 0;
        const auto received = std::span(input).first(size).subspan(std::min(skip, size));
        const std::size_t copied = std::min(received.size(), answer.size());
        std::copy_n(received.begin(), copied, answer.begin());
        std::fill(answer.begin() + static_cast<std::ptrdiff_t>(copied), answer.end(), 0);
        return Error::None;
    }

private:
    // hidapi takes the report id in byte 0, 0 for an interface without ids. The board's
    // reports start with 2: as they are for numbered reports, behind a 0 otherwise.
    Error Send(const RawReport& report)
    {
        if (framing_ != Framing::Unnumbered)
            return Sent(connection_->Write(report), report.size());
        std::array<std::uint8_t, VELMORPE_REPORT_SIZE + 1> framed{};
        std::copy(report.begin(), report.end(), framed.begin() + 1);
        return Sent(connection_->Write(framed), framed.size());
    }
    // A report sent short never reaches the board whole: that is the board's I/O failing.
    Error Sent(int written, std::size_t size) const
    {
        if (written < 0)
            return connection_->Failure();
        return written >= static_cast<int>(size) ? Error::None : Error::Io;
    }

    std::mutex mutex_;
    std::unique_ptr<HidConnection> connection_;
    std::string path_;
    Framing framing_;
    std::shared_ptr<HidBackend::Held> held_;
    std::chrono::milliseconds timeout_;
};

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
    boards.erase(std::unique(boards.begin(), boards.end(), [](const auto& a, const auto& b) { return a.path == b.path; }),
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
    const HidDeviceInfo& board = boards[static_cast<std::size_t>(unit) - 1];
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
