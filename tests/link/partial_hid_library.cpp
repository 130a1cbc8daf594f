// SPDX-License-Identifier: MIT
// A stand-in board library that lacks WriteHidDevice, for the binding's failure path.
#include <cstdint>

struct DeviceHandle;

extern "C" {
__attribute__((visibility("default"))) std::int32_t OpenHidDevice(std::int32_t, std::int32_t, std::int32_t,
                                                                  DeviceHandle*, std::int32_t)
{
    return 0;
}
__attribute__((visibility("default"))) std::int32_t CloseHidDevice(DeviceHandle*) { return 0; }
}
