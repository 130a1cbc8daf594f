// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/lib/error.h"
#include "device/lib/report_descriptor.h"

namespace vpe::lib {

// What the USB backend needs to know of one HID interface.
struct HidDeviceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;
    // Names the physical USB device; a board's keyboard, mouse and configuration interfaces
    // share it. Empty when unknown: the interface then stands for a device of its own.
    std::string usbDevice;
    int interfaceNumber = -1;
    // Names this HID device apart from every other plugged in since the system started (on
    // Linux its sysfs folder, whose name ends in a sequence number); empty when unknown.
    std::string hidDevice;
    // From the interface's report descriptor; null when it could not be read.
    std::optional<HidReportLayout> layout;
};

// One opened HID interface; destroying it closes it.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    // Bytes written, or -1.
    virtual int Write(std::span<const std::uint8_t> data) = 0;
    // Bytes read, 0 when nothing arrived within `milliseconds`, or -1.
    virtual int ReadTimeout(std::span<std::uint8_t> data, int milliseconds) = 0;
    // Why the last Write or ReadTimeout that returned -1 failed.
    virtual Error Failure() const = 0;
};

// The few hidapi calls the USB backend makes, so that tests can stand in for the hardware.
class HidApi {
public:
    virtual ~HidApi() = default;
    virtual bool Init() = 0;
    // HID interfaces carrying `productId` (any vendor).
    virtual std::vector<HidDeviceInfo> Enumerate(std::uint16_t productId) = 0;
    // The opened interface, or null and why it cannot be opened.
    virtual Opened<HidConnection> Open(const std::string& path) = 0;
};

// The real one: hidapi through the hidraw driver on Linux, the system HID calls on Windows.
std::unique_ptr<HidApi> MakeHidApi();

}  // namespace vpe::lib
