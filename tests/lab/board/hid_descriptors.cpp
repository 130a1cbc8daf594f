// SPDX-License-Identifier: MIT
#include "hid_descriptors.h"

// clang-format off
namespace vpe::lab {
namespace {

// Modifier bits, a reserved byte and six key slots, as a boot keyboard sends them.
Bytes KeyboardCollection(bool numbered)
{
    Bytes d{
        0x05, 0x01,  // usage page: generic desktop
        0x09, 0x06,  // usage: keyboard
        0xa1, 0x01,  // collection: application
    };
    if (numbered)
        d.insert(d.end(), {0x85, 0x01});  // report id 1
    d.insert(d.end(), {
        0x05, 0x07, 0x19, 0xe0, 0x29, 0xe7,  // usage page: keys; usages: the eight modifiers
        0x15, 0x00, 0x25, 0x01,              // logical 0..1
        0x75, 0x01, 0x95, 0x08, 0x81, 0x02,  // 8 bits: input (data, variable)
        0x75, 0x08, 0x95, 0x01, 0x81, 0x01,  // a reserved byte: input (constant)
        0x19, 0x00, 0x29, 0x65,              // usages: keys 0..101
        0x15, 0x00, 0x25, 0x65,              // logical 0..101
        0x75, 0x08, 0x95, 0x06, 0x81, 0x00,  // six bytes: input (data, array)
        0xc0,                                // end collection
    });
    return d;
}

}  // namespace

Bytes ConfigurationDescriptor(Framing framing)
{
    const bool numbered = framing == Framing::Numbered;
    Bytes d = numbered ? KeyboardCollection(true) : Bytes{};
    const std::uint8_t count = numbered ? 5 : 6;
    d.insert(d.end(), {
        0x06, 0x00, 0xff,  // usage page: vendor-defined 0xff00
        0x09, 0x01,        // usage 1
        0xa1, 0x01,        // collection: application
    });
    if (numbered)
        d.insert(d.end(), {0x85, 0x02});  // report id 2
    d.insert(d.end(), {
        0x15, 0x00, 0x26, 0xff, 0x00, 0x75, 0x08,  // logical 0..255, 8 bits
        0x09, 0x02, 0x95, count, 0x81, 0x02,       // input (data, variable)
        0x09, 0x03, 0x95, count, 0x91, 0x02,       // output (data, variable)
        0xc0,                                      // end collection
    });
    return d;
}

Bytes KeyboardDescriptor() { return KeyboardCollection(false); }

}  // namespace vpe::lab
// clang-format on
