// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "device/lib/open_unit.h"

namespace vpe::lib {

// How reports travel to and from an interface, as hidapi frames them.
enum class Framing {
    Unknown,  // no descriptor: reports go as they are (byte 0 = id 2), answers come as they are
    Numbered,  // reports go as they are; input reports arrive with their report id in byte 0
    Unnumbered,  // hidapi wants a 0 in front of a report; input reports arrive without an id
};

// What the board's answers to one unit have shown so far.
struct AnswerHistory {
    // An answer to a register report repeated the report's command and register: from then
    // on every register answer has to.
    bool echoes = false;
};

// The bytes of `received` that answer `report`, from where the caller's answer starts, or
// nothing when the input report is something else: a report of another id (the keyboard
// sharing the interface), one too short to hold what the caller reads (byte 4 of a register
// answer, the four serial-number bytes), a register answer echoing another command or register
// (or none, once the board has been seen to echo), or a register answer given for a serial
// query.
std::optional<std::span<const std::uint8_t>> AnswerTo(const RawReport& report, std::span<const std::uint8_t> received,
                                                      Framing framing, AnswerHistory& history);

}  // namespace vpe::lib
