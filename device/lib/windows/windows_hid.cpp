// SPDX-License-Identifier: MIT
#include "device/lib/windows/windows_hid.h"

#include <algorithm>

namespace vpe::lib {
namespace {

class WindowsHidConnection final : public HidConnection {
public:
    WindowsHidConnection(std::unique_ptr<WindowsHidFile> file, WindowsHidFile::Caps caps,
                         std::chrono::milliseconds writeTimeout)
        : file_(std::move(file)), caps_(caps), writeTimeout_(writeTimeout)
    {
    }

    // Windows takes output reports only at their full length: the rest is zeros.
    int Write(std::span<const std::uint8_t> data) override
    {
        if (data.empty() || data.size() > caps_.outputReportLength)
            return -1;
        std::vector<std::uint8_t> report(caps_.outputReportLength, 0);
        std::copy(data.begin(), data.end(), report.begin());
        const int n = file_->Write(report, static_cast<int>(writeTimeout_.count()));
        return n == static_cast<int>(report.size()) ? static_cast<int>(data.size()) : -1;
    }

    // A read that has not completed stays pending for the next call: cancelling it could
    // drop a report the board had already sent.
    int ReadTimeout(std::span<std::uint8_t> data, int milliseconds) override
    {
        if (!reading_) {
            if (!file_->StartRead(caps_.inputReportLength))
                return -1;
            reading_ = true;
        }
        std::vector<std::uint8_t> report(caps_.inputReportLength, 0);
        const int n = file_->FinishRead(report, milliseconds);
        if (n == 0)
            return 0;
        reading_ = false;
        if (n < 0 || static_cast<std::size_t>(n) > report.size())
            return -1;
        // Windows puts a report id first even for a device without numbered reports (as
        // 0); hidraw does not, and callers expect what hidraw gives.
        std::span<const std::uint8_t> got(report.data(), static_cast<std::size_t>(n));
        if (got.front() == 0)
            got = got.subspan(1);
        const std::size_t copied = std::min(got.size(), data.size());
        std::copy_n(got.begin(), copied, data.begin());
        return static_cast<int>(copied);
    }

private:
    std::unique_ptr<WindowsHidFile> file_;
    WindowsHidFile::Caps caps_;
    std::chrono::milliseconds writeTimeout_;
    bool reading_ = false;
};

class WindowsHidApi final : public HidApi {
public:
    WindowsHidApi(std::unique_ptr<WindowsHidSystem> system, std::chrono::milliseconds writeTimeout)
        : system_(std::move(system)), writeTimeout_(writeTimeout)
    {
    }

    bool Init() override { return true; }

    std::vector<HidDeviceInfo> Enumerate(std::uint16_t productId) override
    {
        std::vector<HidDeviceInfo> found;
        for (const std::string& path : system_->InterfacePaths()) {
            const auto file = system_->OpenFile(path, false);
            if (!file)
                continue;
            const auto attributes = file->GetAttributes();
            if (!attributes || attributes->productId != productId)
                continue;
            const auto caps = file->GetCaps();
            // Each top-level collection is an interface of its own here, with no descriptor to
            // read: reports travel as the system frames them, answers are unwrapped above.
            HidDeviceInfo info;
            info.path = path;
            info.vendorId = attributes->vendorId;
            info.productId = attributes->productId;
            info.usagePage = caps ? caps->usagePage : std::uint16_t{0};
            found.push_back(std::move(info));
        }
        return found;
    }

    std::unique_ptr<HidConnection> Open(const std::string& path) override
    {
        auto file = system_->OpenFile(path, true);
        if (!file)
            return nullptr;
        const auto caps = file->GetCaps();
        if (!caps || caps->inputReportLength == 0 || caps->outputReportLength == 0)
            return nullptr;
        return std::make_unique<WindowsHidConnection>(std::move(file), *caps, writeTimeout_);
    }

private:
    std::unique_ptr<WindowsHidSystem> system_;
    std::chrono::milliseconds writeTimeout_;
};

}  // namespace

std::unique_ptr<HidApi> MakeWindowsHidApi(std::unique_ptr<WindowsHidSystem> system,
                                          std::chrono::milliseconds writeTimeout)
{
    return std::make_unique<WindowsHidApi>(std::move(system), writeTimeout);
}

}  // namespace vpe::lib
