// SPDX-License-Identifier: MIT
#include "device/lib/hid_backend.h"

#include <algorithm>
#include <array>

namespace vpe::lib {
namespace {

constexpr std::uint16_t kVendorDefinedPages = 0xff00;
// Input reports left over from an answer that came too late are dropped before each
// report, so they are not taken for its answer; bounded in case a board keeps talking.
constexpr int kMaxStaleReports = 8;
constexpr int kMaxUnits = 4;

class HidUnit final : public OpenUnit {
public:
    HidUnit(std::unique_ptr<HidConnection> connection, std::string path,
            std::shared_ptr<HidBackend::Held> held, std::chrono::milliseconds timeout)
        : connection_(std::move(connection)), path_(std::move(path)), held_(std::move(held)), timeout_(timeout)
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

    bool Exchange(const RawReport& report, std::span<std::uint8_t> answer) override
    {
        const std::lock_guard lock(mutex_);
        std::array<std::uint8_t, 64> input{};
        for (int i = 0; i < kMaxStaleReports && connection_->ReadTimeout(input, 0) > 0; ++i) {
        }
        // Byte 0 is the report id (2), so the six bytes go out as they are.
        if (connection_->Write(report) < static_cast<int>(report.size()))
            return false;
        const int n = connection_->ReadTimeout(input, static_cast<int>(timeout_.count()));
        if (n <= 0)
            return false;
        const std::size_t copied = std::min(static_cast<std::size_t>(n), answer.size());
        std::copy_n(input.begin(), copied, answer.begin());
        std::fill(answer.begin() + static_cast<std::ptrdiff_t>(copied), answer.end(), 0);
        return true;
    }

private:
    std::mutex mutex_;
    std::unique_ptr<HidConnection> connection_;
    std::string path_;
    std::shared_ptr<HidBackend::Held> held_;
    std::chrono::milliseconds timeout_;
};

}  // namespace

HidBackend::HidBackend(std::unique_ptr<HidApi> api, std::uint16_t vendorId, std::chrono::milliseconds timeout)
    : api_(std::move(api)), vendorId_(vendorId), timeout_(timeout)
{
}

std::vector<std::string> HidBackend::BoardPaths(const std::vector<HidDeviceInfo>& devices,
                                                std::uint16_t productId, std::uint16_t vendorId)
{
    std::vector<const HidDeviceInfo*> boards;
    for (const HidDeviceInfo& d : devices)
        if (d.productId == productId && (vendorId == 0 || d.vendorId == vendorId) && !d.path.empty())
            boards.push_back(&d);
    const bool anyVendorPage = std::any_of(boards.begin(), boards.end(),
                                           [](const HidDeviceInfo* d) { return d->usagePage >= kVendorDefinedPages; });
    std::vector<std::string> paths;
    for (const HidDeviceInfo* d : boards)
        if (!anyVendorPage || d->usagePage >= kVendorDefinedPages)
            paths.push_back(d->path);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

std::unique_ptr<OpenUnit> HidBackend::Open(std::int32_t productId, int unit)
{
    if (productId <= 0 || productId > 0xffff || unit < 1 || unit > kMaxUnits)
        return nullptr;
    const std::lock_guard lock(mutex_);
    if (!initialized_)
        initialized_ = api_->Init();
    if (!initialized_)
        return nullptr;
    const auto id = static_cast<std::uint16_t>(productId);
    const std::vector<std::string> paths = BoardPaths(api_->Enumerate(id), id, vendorId_);
    if (static_cast<std::size_t>(unit) > paths.size())
        return nullptr;
    const std::string& path = paths[static_cast<std::size_t>(unit) - 1];
    {
        const std::lock_guard heldLock(held_->mutex);
        if (held_->paths.count(path))
            return nullptr;
    }
    auto connection = api_->Open(path);
    if (!connection)
        return nullptr;
    const std::lock_guard heldLock(held_->mutex);
    held_->paths.insert(path);
    return std::make_unique<HidUnit>(std::move(connection), path, held_, timeout_);
}

}  // namespace vpe::lib
