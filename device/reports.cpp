// SPDX-License-Identifier: MIT
#include "device/hid_library.h"

namespace vpe {

Report WriteRegisterReport(int reg, std::uint8_t value)
{
    return {2, 0x81, 0, static_cast<std::uint8_t>(reg), value, 0};
}

Report ReadRegisterReport(int reg) { return {2, 0x82, 0, static_cast<std::uint8_t>(reg), 0, 0}; }

Report SerialQueryReport() { return {2, 0x84, 0, 0, 0, 0}; }

Report ClosingReport() { return WriteRegisterReport(254, 154); }

}  // namespace vpe
