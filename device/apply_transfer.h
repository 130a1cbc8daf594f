// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "core/config_image.h"
#include "device/hid_library.h"
#include "device/units.h"

namespace vpe {

// How far an apply got on one open unit.
enum class ApplyStage { Open, SerialQuery, Read, Write, Closing, ReadBack, Done };

struct ApplyOutcome {
    ApplyStage stage = ApplyStage::Open;  // Done, or where it failed
    std::optional<SerialBytes> serial;  // when asked for and answered
    ConfigImage board{};  // tag 65 and registers 1..93 as first read (once past Read)
    std::vector<int> registers;  // the registers that differ from the wanted image, ascending
    int written = 0;  // write reports the board took
    ConfigImage readBack{};  // `board` with the read-back values of `registers`
};

// The registers 1..93 where `board` differs from `wanted`, ascending.
std::vector<int> DifferingRegisters(const ConfigImage& board, const ConfigImage& wanted);

// Brings unit `unit` of the boards with `productId` to `wanted` in one open: the serial-number query when
// `querySerial`, reads of registers 1..93, then unless `checkOnly` and only when some differ, writes of those registers
// in ascending order, the closing report, and reads of exactly those registers. Register 94 is neither read nor
// written.
ApplyOutcome ApplyImage(HidLibrary& lib, std::int32_t productId, int unit, const ConfigImage& wanted, bool checkOnly,
                        bool querySerial);

}  // namespace vpe
