// SPDX-License-Identifier: MIT
#include "device/lib/windows/windows_hid.h"

#include <algorithm>
#include <utility>

namespace vpe::lib {

Error WindowsFailure(std::uint32_t code)
{
    using namespace windows_error;
    switch (code) {
    case kAccessDenied:
        return Error::NoPermission;
    case kSharingViolation:
        return Error::Busy;
    case kFileNotFound:
    case kPathNotFound:
    case kDevNotExist:
    case kDeviceNotConnected:
    case kDeviceRemoved:
        return Error::Unplugged;
    case kTimeout:
    case kSemTimeout:
        return Error::Timeout;
    case kTooManyOpenFiles:
    case kNotEnoughMemory:
    case kOutOfMemory:
        return Error::NoResources;
    default:
        return Error::Io;
    }
}

namespace {

// The reports a collection takes, as its descriptor would tell. Windows gives one length for
// all its output reports, the longest, and pads the others to it.
HidReportLayout LayoutOf(const WindowsHidFile::Caps& caps)
{
    HidReportLayout layout;
    layout.numbered = caps.numbered;
    layout.padded = true;
    if (caps.outputReportLength > 1) {
        const std::size_t size = caps.outputReportLength - 1u;
        for (const std::uint8_t id : caps.outputIds)
            if (std::find_if(layout.outputs.begin(), layout.outputs.end(),
                             [id](const auto& output) { return output.first == id; }) == layout.outputs.end())
                layout.outputs.emplace_back(id, size);
        if (layout.outputs.empty() && !caps.numbered)
            layout.outputs.emplace_back(0, size);  // output made of padding alone has no caps
    }
    return layout;
}

class WindowsHidConnection final : public HidConnection {
public:
    WindowsHidConnection(std::unique_ptr<WindowsHidFile> file, WindowsHidFile::Caps caps,
                         std::chrono::milliseconds writeTimeout)
        : file_(std::move(file)), caps_(std::move(caps)), writeTimeout_(writeTimeout)
    {
    }

    // `data` comes framed as Windows wants it, report id (or 0) first; Windows takes output
    // reports only at the collection's full length, the rest zeros.
    int Write(std::span<const std::uint8_t> data) override
    {
        if (data.empty() || data.size() > caps_.outputReportLength)
            return Fail(Error::Io);  // the interface takes no report of this size
        std::vector<std::uint8_t> report(caps_.outputReportLength, 0);
        std::copy(data.begin(), data.end(), report.begin());
        const int n = file_->Write(report, static_cast<int>(writeTimeout_.count()));
        if (n < 0)
            return Fail(WindowsFailure(file_->LastError()));
        // The count is what the HID minidriver says it sent to the device, and one that sends
        // the report without its id byte (wine's, for every report) says one less.
        const int size = static_cast<int>(report.size());
        return n == size || n == size - 1 ? static_cast<int>(data.size()) : Fail(Error::Io);
    }

    // A read that has not completed stays pending for the next call: cancelling it could
    // drop a report the board had already sent.
    int ReadTimeout(std::span<std::uint8_t> data, int milliseconds) override
    {
        if (!reading_) {
            if (!file_->StartRead(caps_.inputReportLength))
                return Fail(WindowsFailure(file_->LastError()));
            reading_ = true;
        }
        std::vector<std::uint8_t> report(caps_.inputReportLength, 0);
        const int n = file_->FinishRead(report, milliseconds);
        if (n == 0)
            return 0;
        reading_ = false;
        if (n < 0)
            return Fail(WindowsFailure(file_->LastError()));
        if (static_cast<std::size_t>(n) > report.size())
            return Fail(Error::Io);
        // Windows puts the report id first even for a collection without ids (as 0); hidapi
        // then leaves it out, and callers expect what hidapi gives.
        std::span<const std::uint8_t> got(report.data(), static_cast<std::size_t>(n));
        if (!caps_.numbered)
            got = got.subspan(1);
        const std::size_t copied = std::min(got.size(), data.size());
        std::copy_n(got.begin(), copied, data.begin());
        return static_cast<int>(copied);
    }

    Error Failure() const override { return failure_; }

private:
    int Fail(Error why)
    {
        failure_ = why;
        return -1;
    }

    std::unique_ptr<WindowsHidFile> file_;
    WindowsHidFile::Caps caps_;
    std::chrono::milliseconds writeTimeout_;
    bool reading_ = false;
    Error failure_ = Error::Io;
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
            const auto file = system_->OpenFile(path, false).file;
            if (!file)
                continue;
            const auto attributes = file->GetAttributes();
            if (!attributes || attributes->productId != productId)
                continue;
            const auto caps = file->GetCaps();
            // Each top-level collection is an interface of its own here, with no descriptor to
            // read: its caps tell the reports it takes.
            HidDeviceInfo info;
            info.path = path;
            info.vendorId = attributes->vendorId;
            info.productId = attributes->productId;
            if (caps) {
                info.usagePage = caps->usagePage;
                info.layout = LayoutOf(*caps);
            }
            found.push_back(std::move(info));
        }
        return found;
    }

    Opened<HidConnection> Open(const std::string& path) override
    {
        auto opened = system_->OpenFile(path, true);
        if (!opened.file)
            return {nullptr, WindowsFailure(opened.error)};
        const auto caps = opened.file->GetCaps();
        if (!caps || caps->inputReportLength == 0 || caps->outputReportLength == 0)
            return {nullptr, Error::Io};  // no reports to exchange
        return {std::make_unique<WindowsHidConnection>(std::move(opened.file), *caps, writeTimeout_)};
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
