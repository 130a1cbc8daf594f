// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vpe {

// Opens a device node for reading and writing and closes it again: 0 when it opened, else
// the errno value of the failed open.
using OpenNode = std::function<int(const std::string& node)>;

// A board that is plugged in but whose hidraw node this user may not open.
struct BoardWithoutPermission {
    std::string node;  // "/dev/hidraw3"
    int error = 0;     // EACCES or EPERM
};

// Looks through `sysfsRoot`/class/hidraw for a node whose HID device carries `productId`
// (the HID_ID line of its uevent) and that `open` refuses for lack of access. Any other
// failure (gone, busy, malformed uevent) is not a permission problem and is passed over.
std::optional<BoardWithoutPermission> FindBoardWithoutPermission(const std::filesystem::path& sysfsRoot,
                                                                 std::uint16_t productId, const OpenNode& open);

// The same on this machine: /sys, and open(2) of /dev/hidrawN.
std::optional<BoardWithoutPermission> FindBoardWithoutPermission(std::uint16_t productId);

// open(2) with O_RDWR, closed at once.
int OpenNodeReadWrite(const std::string& node);

// The product id of a HID device's uevent text ("HID_ID=0003:000016C0:00003650"), or
// nothing when the text has no well-formed HID_ID line.
std::optional<std::uint16_t> ProductIdOfUevent(const std::string& uevent);

}  // namespace vpe
