// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "transport.h"

namespace vpe::lab {

struct DeviceIdentity {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string uniq;  // the HID device's unique name, by which the board finds its nodes
};

// The board as HID devices made through /dev/uhid (bus USB, no USB device behind them):
// numbered framing is one device with both collections, unnumbered a configuration device
// and a keyboard device beside it. uhid cannot refuse a report: a refused one goes unanswered.
// Null, with `error` set, when /dev/uhid cannot be used.
std::unique_ptr<Transport> MakeUhidTransport(const DeviceIdentity& identity, Framing framing, std::string& error);

}  // namespace vpe::lab
