// SPDX-License-Identifier: MIT
// Placeholder until the backends land: no board is ever found.
#include "velmorpe/velmorpe.h"

extern "C" {
int32_t OpenHidDevice(int32_t, int32_t, int32_t, DeviceHandle*, int32_t) { return 1; }
int32_t WriteHidDevice(DeviceHandle*, const uint8_t*, uint8_t*) { return 1; }
int32_t CloseHidDevice(DeviceHandle*) { return 1; }
}
