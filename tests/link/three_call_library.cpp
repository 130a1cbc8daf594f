// SPDX-License-Identifier: MIT
// A stand-in for a board library from before the reason call: the three calls and nothing else.
#include <cstdint>

struct DeviceHandle;

extern "C" {
__attribute__((visibility("default"))) std::int32_t OpenHidDevice(std::int32_t, std::int32_t, std::int32_t,
                                                                  DeviceHandle*, std::int32_t unit)
{
    return unit == 1 ? 0 : 1;
}
__attribute__((visibility("default"))) std::int32_t WriteHidDevice(DeviceHandle*, const std::uint8_t*, std::uint8_t*)
{
    return 0;
}
__attribute__((visibility("default"))) std::int32_t CloseHidDevice(DeviceHandle*) { return 0; }
}
