// SPDX-License-Identifier: MIT
// The Windows HID calls behind WindowsHidSystem: SetupAPI lists the interfaces, hid.dll
// describes them, overlapped file I/O moves the reports.
#include <windows.h>
// After windows.h, which they need; MinGW-w64's HID headers declare C functions without
// saying so to C++.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "device/lib/windows/windows_hid.h"

namespace vpe::lib {
namespace {

constexpr auto kWriteTimeout = std::chrono::milliseconds(VELMORPE_ANSWER_TIMEOUT_MS);

// The codes the seam names are the system's.
static_assert(windows_error::kFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(windows_error::kPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(windows_error::kTooManyOpenFiles == ERROR_TOO_MANY_OPEN_FILES);
static_assert(windows_error::kAccessDenied == ERROR_ACCESS_DENIED);
static_assert(windows_error::kNotEnoughMemory == ERROR_NOT_ENOUGH_MEMORY);
static_assert(windows_error::kOutOfMemory == ERROR_OUTOFMEMORY);
static_assert(windows_error::kSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(windows_error::kDevNotExist == ERROR_DEV_NOT_EXIST);
static_assert(windows_error::kSemTimeout == ERROR_SEM_TIMEOUT);
static_assert(windows_error::kDeviceNotConnected == ERROR_DEVICE_NOT_CONNECTED);
static_assert(windows_error::kTimeout == ERROR_TIMEOUT);
static_assert(windows_error::kDeviceRemoved == ERROR_DEVICE_REMOVED);

std::wstring Wide(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), n, nullptr, nullptr);
    narrow.pop_back();  // the terminating zero
    return narrow;
}

// The ReportID of each button and value cap of one report type.
std::vector<UCHAR> ReportIds(HIDP_REPORT_TYPE type, USHORT buttons, USHORT values, PHIDP_PREPARSED_DATA preparsed)
{
    std::vector<UCHAR> ids;
    std::vector<HIDP_BUTTON_CAPS> buttonCaps(buttons);
    if (buttons > 0 && HidP_GetButtonCaps(type, buttonCaps.data(), &buttons, preparsed) == HIDP_STATUS_SUCCESS)
        for (USHORT i = 0; i < buttons; ++i)
            ids.push_back(buttonCaps[i].ReportID);
    std::vector<HIDP_VALUE_CAPS> valueCaps(values);
    if (values > 0 && HidP_GetValueCaps(type, valueCaps.data(), &values, preparsed) == HIDP_STATUS_SUCCESS)
        for (USHORT i = 0; i < values; ++i)
            ids.push_back(valueCaps[i].ReportID);
    return ids;
}

class Win32HidFile final : public WindowsHidFile {
public:
    explicit Win32HidFile(HANDLE file)
        : file_(file), writeEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          readEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~Win32HidFile() override
    {
        if (reading_) {
            CancelIoEx(file_, &readOverlapped_);
            DWORD ignored = 0;
            GetOverlappedResult(file_, &readOverlapped_, &ignored, TRUE);  // the buffer must outlive the read
        }
        CloseHandle(file_);
        for (HANDLE event : {writeEvent_, readEvent_})
            if (event)
                CloseHandle(event);
    }
    Win32HidFile(const Win32HidFile&) = delete;
    Win32HidFile& operator=(const Win32HidFile&) = delete;

    bool EventsReady() const { return writeEvent_ && readEvent_; }

    std::optional<Attributes> GetAttributes() override
    {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        if (!HidD_GetAttributes(file_, &attributes))
            return std::nullopt;
        return Attributes{attributes.VendorID, attributes.ProductID};
    }

    std::optional<Caps> GetCaps() override
    {
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (!HidD_GetPreparsedData(file_, &preparsed))
            return std::nullopt;
        HIDP_CAPS caps{};
        if (HidP_GetCaps(preparsed, &caps) != HIDP_STATUS_SUCCESS) {
            HidD_FreePreparsedData(preparsed);
            return std::nullopt;
        }
        Caps result;
        result.usagePage = caps.UsagePage;
        result.inputReportLength = caps.InputReportByteLength;
        result.outputReportLength = caps.OutputReportByteLength;
        const std::pair<HIDP_REPORT_TYPE, std::pair<USHORT, USHORT>> kinds[] = {
            {HidP_Input, {caps.NumberInputButtonCaps, caps.NumberInputValueCaps}},
            {HidP_Output, {caps.NumberOutputButtonCaps, caps.NumberOutputValueCaps}},
            {HidP_Feature, {caps.NumberFeatureButtonCaps, caps.NumberFeatureValueCaps}}};
        for (const auto& [type, counts] : kinds)
            for (const UCHAR id : ReportIds(type, counts.first, counts.second, preparsed)) {
                result.numbered = result.numbered || id != 0;
                if (type == HidP_Output)
                    result.outputIds.push_back(id);
            }
        HidD_FreePreparsedData(preparsed);
        return result;
    }

    int Write(std::span<const std::uint8_t> data, int milliseconds) override
    {
        OVERLAPPED overlapped{};
        overlapped.hEvent = writeEvent_;
        ResetEvent(writeEvent_);
        DWORD written = 0;
        if (!WriteFile(file_, data.data(), static_cast<DWORD>(data.size()), nullptr, &overlapped) &&
            GetLastError() != ERROR_IO_PENDING)
            return Failed(GetLastError());
        if (WaitForSingleObject(writeEvent_, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) {
            CancelIoEx(file_, &overlapped);
            GetOverlappedResult(file_, &overlapped, &written, TRUE);  // `overlapped` lives on the stack
            return Failed(ERROR_TIMEOUT);
        }
        if (!GetOverlappedResult(file_, &overlapped, &written, FALSE))
            return Failed(GetLastError());
        return static_cast<int>(written);
    }

    bool StartRead(std::size_t size) override
    {
        buffer_.assign(size, 0);
        readOverlapped_ = OVERLAPPED{};
        readOverlapped_.hEvent = readEvent_;
        ResetEvent(readEvent_);
        if (!ReadFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), nullptr, &readOverlapped_) &&
            GetLastError() != ERROR_IO_PENDING) {
            lastError_ = GetLastError();
            return false;
        }
        reading_ = true;
        return true;
    }

    int FinishRead(std::span<std::uint8_t> data, int milliseconds) override
    {
        if (!reading_)
            return Failed(ERROR_INVALID_FUNCTION);
        if (WaitForSingleObject(readEvent_, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0)
            return 0;
        reading_ = false;
        DWORD got = 0;
        if (!GetOverlappedResult(file_, &readOverlapped_, &got, FALSE))
            return Failed(GetLastError());
        if (got == 0)
            return Failed(ERROR_GEN_FAILURE);
        const std::size_t n = std::min<std::size_t>({got, buffer_.size(), data.size()});
        std::copy_n(buffer_.begin(), n, data.begin());
        return static_cast<int>(n);
    }

    std::uint32_t LastError() const override { return lastError_; }

private:
    int Failed(DWORD error)
    {
        lastError_ = error;
        return -1;
    }

    HANDLE file_;
    HANDLE writeEvent_;
    HANDLE readEvent_;
    OVERLAPPED readOverlapped_{};
    std::vector<std::uint8_t> buffer_;
    bool reading_ = false;
    DWORD lastError_ = ERROR_GEN_FAILURE;
};

class Win32HidSystem final : public WindowsHidSystem {
public:
    std::vector<std::string> InterfacePaths() override
    {
        std::vector<std::string> paths;
        GUID hidClass;
        HidD_GetHidGuid(&hidClass);
        const HDEVINFO devices =
            SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (devices == INVALID_HANDLE_VALUE)
            return paths;
        SP_DEVICE_INTERFACE_DATA entry{};
        entry.cbSize = sizeof entry;
        for (DWORD i = 0; SetupDiEnumDeviceInterfaces(devices, nullptr, &hidClass, i, &entry); ++i) {
            DWORD size = 0;
            SetupDiGetDeviceInterfaceDetailW(devices, &entry, nullptr, 0, &size, nullptr);
            if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
                continue;
            // The detail record is variable-sized; keep it suitably aligned.
            std::vector<std::uint64_t> storage(size / sizeof(std::uint64_t) + 1);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
            detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
            if (SetupDiGetDeviceInterfaceDetailW(devices, &entry, detail, size, nullptr, nullptr))
                paths.push_back(Narrow(detail->DevicePath));
        }
        SetupDiDestroyDeviceInfoList(devices);
        return paths;
    }

    OpenedWindowsFile OpenFile(const std::string& path, bool forIo) override
    {
        const HANDLE file =
            CreateFileW(Wide(path).c_str(), forIo ? GENERIC_READ | GENERIC_WRITE : 0,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return {nullptr, GetLastError()};
        auto opened = std::make_unique<Win32HidFile>(file);
        if (!opened->EventsReady())
            return {nullptr, ERROR_NOT_ENOUGH_MEMORY};
        return {std::move(opened)};
    }
};

}  // namespace

std::unique_ptr<HidApi> MakeHidApi() { return MakeWindowsHidApi(std::make_unique<Win32HidSystem>(), kWriteTimeout); }

}  // namespace vpe::lib
