// SPDX-License-Identifier: MIT
#include "usb_device.h"

#include <algorithm>

#include "hid_descriptors.h"

namespace vpe::lab {
namespace {

// Standard and HID class requests and descriptor types the kernel uses.
constexpr std::uint8_t kGetStatus = 0x00;
constexpr std::uint8_t kClearFeature = 0x01;
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kSetConfiguration = 0x09;
constexpr std::uint8_t kSetInterface = 0x0b;
constexpr std::uint8_t kHidGetReport = 0x01;
constexpr std::uint8_t kHidSetReport = 0x09;
constexpr std::uint8_t kHidSetIdle = 0x0a;
constexpr std::uint8_t kHidSetProtocol = 0x0b;
constexpr std::uint8_t kDeviceType = 1, kConfigurationType = 2, kStringType = 3, kHidType = 0x21, kReportType = 0x22;
constexpr std::uint8_t kToHost = 0x80;
constexpr std::uint8_t kClassRequest = 0x20;
constexpr std::uint8_t kRecipientMask = 0x1f;
constexpr std::uint8_t kToInterface = 0x01;
constexpr std::uint8_t kOutputReport = 2;
constexpr std::uint16_t kConfigurationInterface = 1;

void Put16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

Bytes HidDescriptor(std::size_t reportDescriptorSize)
{
    Bytes d{9, kHidType, 0x11, 0x01, 0, 1, kReportType};  // HID 1.11, no country, one report descriptor
    Put16(d, static_cast<std::uint16_t>(reportDescriptorSize));
    return d;
}

Bytes InterfaceDescriptor(std::uint8_t number, std::uint8_t endpoints, std::uint8_t subclass, std::uint8_t protocol)
{
    return {9, 4, number, 0, endpoints, 3, subclass, protocol, 0};  // class 3: HID
}

Bytes InterruptEndpoint(std::uint8_t address, std::uint16_t maxPacket)
{
    Bytes d{7, 5, address, 0x03};  // interrupt
    Put16(d, maxPacket);
    d.push_back(1);  // polled every frame
    return d;
}

Bytes StringDescriptor(const std::string& text)
{
    Bytes d{static_cast<std::uint8_t>(2 + 2 * text.size()), kStringType};
    for (const char c : text)
        Put16(d, static_cast<std::uint8_t>(c));
    return d;
}

}  // namespace

SetupPacket SetupPacket::FromBytes(std::span<const std::uint8_t, 8> b)
{
    const auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); };
    return {b[0], b[1], word(2), word(4), word(6)};
}

UsbBoardDevice::UsbBoardDevice(std::uint16_t vendorId, std::uint16_t productId, std::string serialText, Framing framing)
    : vendorId_(vendorId), productId_(productId), serialText_(std::move(serialText)), framing_(framing)
{
}

Bytes UsbBoardDevice::DeviceDescriptor() const
{
    Bytes d{18, kDeviceType, 0x00, 0x02, 0, 0, 0, 64};  // USB 2.0, class per interface, 64-byte control packets
    Put16(d, vendorId_);
    Put16(d, productId_);
    d.insert(d.end(), {0x00, 0x01, 1, 2, 3, 1});  // release 1.00; strings 1-3; one configuration
    return d;
}

Bytes UsbBoardDevice::ReportDescriptorOf(std::uint16_t interface) const
{
    return interface == kConfigurationInterface ? vpe::lab::ConfigurationDescriptor(framing_) : KeyboardDescriptor();
}

Bytes UsbBoardDevice::ConfigurationDescriptor() const
{
    Bytes body;
    const auto append = [&body](const Bytes& part) { body.insert(body.end(), part.begin(), part.end()); };
    append(InterfaceDescriptor(0, 1, 1, 1));  // boot keyboard
    append(HidDescriptor(ReportDescriptorOf(0).size()));
    append(InterruptEndpoint(kKeyboardIn, 8));
    append(InterfaceDescriptor(1, 2, 0, 0));
    append(HidDescriptor(ReportDescriptorOf(1).size()));
    append(InterruptEndpoint(kConfigurationIn, 64));
    append(InterruptEndpoint(kConfigurationOut, 64));
    Bytes d{9, kConfigurationType};
    Put16(d, static_cast<std::uint16_t>(9 + body.size()));
    d.insert(d.end(), {2, 1, 0, 0x80, 50});  // two interfaces, value 1, bus powered, 100 mA
    d.insert(d.end(), body.begin(), body.end());
    return d;
}

std::optional<Bytes> UsbBoardDevice::Descriptor(std::uint8_t type, std::uint8_t index, std::uint16_t interface,
                                                bool toInterface) const
{
    if (toInterface) {
        if (interface > kConfigurationInterface)
            return std::nullopt;
        if (type == kReportType)
            return ReportDescriptorOf(interface);
        if (type == kHidType)
            return HidDescriptor(ReportDescriptorOf(interface).size());
        return std::nullopt;
    }
    switch (type) {
    case kDeviceType:
        return DeviceDescriptor();
    case kConfigurationType:
        return ConfigurationDescriptor();
    case kStringType:
        switch (index) {
        case 0:
            return Bytes{4, kStringType, 0x09, 0x04};  // US English
        case 1:
            return StringDescriptor("Velmorpe lab");
        case 2:
            return StringDescriptor("VELMOR-PE emulated board");
        case 3:
            return StringDescriptor(serialText_);
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;  // device qualifier and the rest: a full-speed device has none
    }
}

ControlOutcome UsbBoardDevice::Control(const SetupPacket& setup, std::span<const std::uint8_t> outData) const
{
    ControlOutcome outcome;
    const bool classRequest = (setup.requestType & 0x60) == kClassRequest;
    const bool toInterface = (setup.requestType & kRecipientMask) == kToInterface;
    if (!classRequest && setup.request == kGetDescriptor && (setup.requestType & kToHost)) {
        const auto d = Descriptor(static_cast<std::uint8_t>(setup.value >> 8),
                                  static_cast<std::uint8_t>(setup.value & 0xff), setup.index, toInterface);
        if (!d) {
            outcome.stall = true;
            return outcome;
        }
        outcome.data.assign(d->begin(), d->begin() + std::min<std::size_t>(d->size(), setup.length));
        return outcome;
    }
    if (!classRequest) {
        switch (setup.request) {
        case kGetStatus:
            outcome.data = Bytes(std::min<std::size_t>(2, setup.length), 0);
            return outcome;
        case kClearFeature:
        case kSetConfiguration:
        case kSetInterface:
            return outcome;
        default:
            outcome.stall = true;
            return outcome;
        }
    }
    switch (setup.request) {
    case kHidSetIdle:
    case kHidSetProtocol:
        return outcome;
    case kHidGetReport:
        outcome.data = Bytes(setup.length, 0);
        return outcome;
    case kHidSetReport:
        if (setup.index == kConfigurationInterface && (setup.value >> 8) == kOutputReport)
            outcome.outputReport = Bytes(outData.begin(), outData.end());
        return outcome;
    default:
        outcome.stall = true;
        return outcome;
    }
}

}  // namespace vpe::lab
