// SPDX-License-Identifier: MIT
#include "device/lib/linux/hidraw_sysfs.h"

#include <string_view>
#include <system_error>

#include "core/files/read_file.h"

namespace vpe::lib {
namespace {

constexpr std::size_t kMaxDescriptorBytes = 4096;  // the kernel's own limit

// /sys/class/hidraw/hidrawN/device: the HID device, a child of its USB interface.
std::filesystem::path HidDeviceFolder(const std::string& hidrawPath, const std::filesystem::path& sysfs)
{
    const std::string name = std::filesystem::path(hidrawPath).filename().string();
    if (name.rfind("hidraw", 0) != 0)
        return {};
    return sysfs / "class" / "hidraw" / name / "device";
}

}  // namespace

std::string UsbDeviceOfHidraw(const std::string& hidrawPath, const std::filesystem::path& sysfs)
{
    const auto hid = HidDeviceFolder(hidrawPath, sysfs);
    if (hid.empty())
        return "";
    std::error_code error;
    const auto resolved = std::filesystem::canonical(hid, error);
    if (error)
        return "";
    const auto usbInterface = resolved.parent_path();
    if (!std::filesystem::exists(usbInterface / "bInterfaceNumber", error))
        return "";  // Bluetooth, I2C or a virtual device: no USB device to share
    return usbInterface.parent_path().string();
}

std::string HidDeviceOfHidraw(const std::string& hidrawPath, const std::filesystem::path& sysfs)
{
    const auto hid = HidDeviceFolder(hidrawPath, sysfs);
    if (hid.empty())
        return "";
    std::error_code error;
    const auto resolved = std::filesystem::canonical(hid, error);
    return error ? "" : resolved.string();
}

std::optional<std::vector<std::uint8_t>> ReportDescriptorOfHidraw(const std::string& hidrawPath,
                                                                  const std::filesystem::path& sysfs)
{
    const auto hid = HidDeviceFolder(hidrawPath, sysfs);
    if (hid.empty())
        return std::nullopt;
    // A node whose device is leaving answers ENODEV: it is passed over like one without a descriptor.
    const files::ReadResult read = files::ReadRegularFile(hid / "report_descriptor");
    if (!read || read->empty())
        return std::nullopt;
    const std::string_view bytes = std::string_view(*read).substr(0, kMaxDescriptorBytes);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace vpe::lib
