// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/lib/hid_api.h"

namespace vpe::lib {

// The system error codes (GetLastError) the Windows HID calls fail with that say more
// than "I/O error"; their values are the system's.
namespace windows_error {
inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kTooManyOpenFiles = 4;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kNotEnoughMemory = 8;
inline constexpr std::uint32_t kOutOfMemory = 14;
inline constexpr std::uint32_t kSharingViolation = 32;
inline constexpr std::uint32_t kDevNotExist = 55;
inline constexpr std::uint32_t kSemTimeout = 121;
inline constexpr std::uint32_t kDeviceNotConnected = 1167;
inline constexpr std::uint32_t kTimeout = 1460;
inline constexpr std::uint32_t kDeviceRemoved = 1617;
}  // namespace windows_error

// Why a Windows HID call failed with system error `code`.
Error WindowsFailure(std::uint32_t code);

// One HID interface opened through the Windows HID calls; destroying it closes it (and
// cancels a read still pending). No Windows type crosses this seam, so the logic on top
// of it is tested on any system with a stand-in.
class WindowsHidFile {
public:
    struct Attributes {
        std::uint16_t vendorId = 0;
        std::uint16_t productId = 0;
    };
    struct Caps {
        std::uint16_t usagePage = 0;
        std::uint16_t inputReportLength = 0;  // report id byte included
        std::uint16_t outputReportLength = 0;  // report id byte included
        // Some input, output or feature report of the collection carries an id.
        bool numbered = false;
        // The ids of its output reports (0 for each without one).
        std::vector<std::uint8_t> outputIds;
    };

    virtual ~WindowsHidFile() = default;
    // HidD_GetAttributes.
    virtual std::optional<Attributes> GetAttributes() = 0;
    // HidD_GetPreparsedData, HidP_GetCaps and the ReportID of its value and button caps.
    virtual std::optional<Caps> GetCaps() = 0;
    // Overlapped WriteFile of `data`, waiting at most `milliseconds`, after which the write
    // is cancelled. Bytes written, or -1.
    virtual int Write(std::span<const std::uint8_t> data, int milliseconds) = 0;
    // Starts an overlapped ReadFile of up to `size` bytes. False when it cannot start.
    virtual bool StartRead(std::size_t size) = 0;
    // Waits at most `milliseconds` for the read started last: bytes read (placed in `data`),
    // 0 when it is still pending (it stays pending), or -1 when it failed.
    virtual int FinishRead(std::span<std::uint8_t> data, int milliseconds) = 0;
    // The system error of the last Write, StartRead or FinishRead that failed; a write
    // that ran out of time failed with windows_error::kTimeout.
    virtual std::uint32_t LastError() const = 0;
};

// A file opened by WindowsHidSystem, or null and the system error of CreateFileW.
struct OpenedWindowsFile {
    std::unique_ptr<WindowsHidFile> file;
    std::uint32_t error = 0;
};

class WindowsHidSystem {
public:
    virtual ~WindowsHidSystem() = default;
    // Paths (UTF-8) of the present interfaces of the HID device class (SetupAPI).
    virtual std::vector<std::string> InterfacePaths() = 0;
    // CreateFileW. Without `forIo` no access rights are asked for: enough for attributes
    // and caps even of keyboards and mice the system keeps for itself.
    virtual OpenedWindowsFile OpenFile(const std::string& path, bool forIo) = 0;
};

// The USB backend's calls made through `system`; every write waits at most `writeTimeout`.
std::unique_ptr<HidApi> MakeWindowsHidApi(std::unique_ptr<WindowsHidSystem> system,
                                          std::chrono::milliseconds writeTimeout);

}  // namespace vpe::lib
