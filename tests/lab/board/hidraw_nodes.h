// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "board_model.h"

namespace vpe::lab {

// The hidraw nodes the kernel made for one emulated board, found by the board's "uniq" (the
// HID device's unique name; over USB, its serial-number string) and told apart by their
// report descriptors.
struct BoardNodes {
    std::string configuration;  // /dev/hidrawN
    std::string keyboard;  // empty when the keyboard shares the configuration node
    std::string usbDevice;  // sysfs folder of the USB device; empty for uhid
    std::string ReadyLine() const;
};

// The nodes, once all of them (and their /dev entries) exist.
std::optional<BoardNodes> FindBoardNodes(const std::string& uniq, const Bytes& configurationDescriptor,
                                         const std::optional<Bytes>& keyboardDescriptor);

}  // namespace vpe::lab
