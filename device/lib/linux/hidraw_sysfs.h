// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What Linux tells about a hidraw node beyond what hidapi enumerates.
namespace vpe::lib {

// The sysfs folder of the USB device that `hidrawPath` (/dev/hidrawN) is an interface of,
// or "" when it is not on USB. `sysfs` is "/sys" except in tests.
std::string UsbDeviceOfHidraw(const std::string& hidrawPath, const std::filesystem::path& sysfs = "/sys");

// The sysfs folder of the HID device behind `hidrawPath`, or "" when there is none. Its name
// ends in a number the kernel never gives twice while it runs, so it tells a board apart
// from one plugged in later at the same node.
std::string HidDeviceOfHidraw(const std::string& hidrawPath, const std::filesystem::path& sysfs = "/sys");

// The node's HID report descriptor, or null when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReportDescriptorOfHidraw(const std::string& hidrawPath,
                                                                  const std::filesystem::path& sysfs = "/sys");

}  // namespace vpe::lib
