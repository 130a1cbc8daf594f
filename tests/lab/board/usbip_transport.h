// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "transport.h"
#include "uhid_transport.h"

namespace vpe::lab {

// The board as a whole USB device, served over USB/IP: one end of a socket pair is handed to
// the kernel's vhci-hcd through its attach file (no usbipd, no network), the other end answers
// the kernel's USB requests. The kernel's usbhid binds both interfaces; a refused report is
// stalled. Null, with `error` set, when vhci-hcd cannot take the device.
std::unique_ptr<Transport> MakeUsbipTransport(const DeviceIdentity& identity, Framing framing, std::string& error);

}  // namespace vpe::lab
