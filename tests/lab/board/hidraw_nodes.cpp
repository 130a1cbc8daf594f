// SPDX-License-Identifier: MIT
#include "hidraw_nodes.h"

#include <filesystem>
#include <sstream>
#include <utility>

#include "core/files/read_file.h"

namespace vpe::lab {
namespace {

namespace fs = std::filesystem;

// A sysfs attribute, or nothing when it cannot be read: a device another board is leaving
// answers ENODEV.
std::string ReadAttribute(const fs::path& path)
{
    files::ReadResult read = files::ReadRegularFile(path);
    return read ? std::move(*read) : std::string();
}

bool HasUniq(const std::string& uevent, const std::string& uniq)
{
    std::istringstream lines(uevent);
    for (std::string line; std::getline(lines, line);)
        if (line == "HID_UNIQ=" + uniq)
            return true;
    return false;
}

}  // namespace

std::string BoardNodes::ReadyLine() const
{
    std::string line = "ready config=" + configuration;
    if (!keyboard.empty())
        line += " keyboard=" + keyboard;
    if (!usbDevice.empty())
        line += " usb=" + usbDevice;
    return line;
}

std::optional<BoardNodes> FindBoardNodes(const std::string& uniq, const Bytes& configurationDescriptor,
                                         const std::optional<Bytes>& keyboardDescriptor)
{
    const std::string configuration(configurationDescriptor.begin(), configurationDescriptor.end());
    const std::string keyboard =
        keyboardDescriptor ? std::string(keyboardDescriptor->begin(), keyboardDescriptor->end()) : "";
    BoardNodes nodes;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/sys/class/hidraw", error)) {
        const fs::path device = entry.path() / "device";
        if (!HasUniq(ReadAttribute(device / "uevent"), uniq))
            continue;
        const std::string node = "/dev/" + entry.path().filename().string();
        if (!fs::exists(node, error))
            continue;
        const std::string descriptor = ReadAttribute(device / "report_descriptor");
        if (descriptor == configuration) {
            nodes.configuration = node;
            // hidraw's device is the HID device, a child of its USB interface, a child of the USB device.
            const fs::path usbInterface = fs::canonical(device, error).parent_path();
            if (!error && fs::exists(usbInterface / "bInterfaceNumber", error))
                nodes.usbDevice = usbInterface.parent_path().string();
        } else if (keyboardDescriptor && descriptor == keyboard) {
            nodes.keyboard = node;
        }
    }
    if (nodes.configuration.empty() || (keyboardDescriptor && nodes.keyboard.empty()))
        return std::nullopt;
    return nodes;
}

}  // namespace vpe::lab
