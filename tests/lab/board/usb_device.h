// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "board_model.h"

namespace vpe::lab {

// The eight bytes that start a control transfer.
struct SetupPacket {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;
    static SetupPacket FromBytes(std::span<const std::uint8_t, 8> bytes);
};

struct ControlOutcome {
    bool stall = false;
    Bytes data;  // the data stage of a device-to-host request
    std::optional<Bytes> outputReport;  // a SET_REPORT of an output report to the configuration interface
};

// The board as a full-speed USB device: one configuration with a boot keyboard (interface 0,
// endpoint 0x81) and the configuration interface (interface 1, endpoints 0x82 in and 0x02 out),
// and the answers to the control requests the kernel makes while it enumerates and binds it.
class UsbBoardDevice final {
public:
    static constexpr std::uint8_t kKeyboardIn = 0x81;
    static constexpr std::uint8_t kConfigurationIn = 0x82;
    static constexpr std::uint8_t kConfigurationOut = 0x02;

    // `serialText` becomes the USB serial-number string (the HID device's "uniq").
    UsbBoardDevice(std::uint16_t vendorId, std::uint16_t productId, std::string serialText, Framing framing);

    ControlOutcome Control(const SetupPacket& setup, std::span<const std::uint8_t> outData) const;

    Bytes DeviceDescriptor() const;
    Bytes ConfigurationDescriptor() const;

private:
    std::optional<Bytes> Descriptor(std::uint8_t type, std::uint8_t index, std::uint16_t interface,
                                    bool toInterface) const;
    Bytes ReportDescriptorOf(std::uint16_t interface) const;

    std::uint16_t vendorId_;
    std::uint16_t productId_;
    std::string serialText_;
    Framing framing_;
};

}  // namespace vpe::lab
