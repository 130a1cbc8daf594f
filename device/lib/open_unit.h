// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "device/lib/error.h"
#include "velmorpe/velmorpe.h"

namespace vpe::lib {

using RawReport = std::array<std::uint8_t, VELMORPE_REPORT_SIZE>;

inline constexpr std::uint8_t kReportId = 2;
inline constexpr std::uint8_t kWriteRegister = 0x81;
inline constexpr std::uint8_t kReadRegister = 0x82;
inline constexpr std::uint8_t kSerialQuery = 0x84;

// The C interface carries no answer length: callers size the buffer by the report's kind.
constexpr std::size_t AnswerSize(const RawReport& report)
{
    return report[1] == kSerialQuery ? VELMORPE_SERIAL_ANSWER_SIZE : VELMORPE_REPORT_SIZE;
}

// One board, open from construction to destruction (destroying it is the close).
class OpenUnit {
public:
    virtual ~OpenUnit() = default;
    // Sends `report` and places the board's answer in `answer` (AnswerSize bytes).
    // Error::None, or why it failed; `answer` may then be left as it was.
    virtual Error Exchange(const RawReport& report, std::span<std::uint8_t> answer) = 0;
};

// Where boards come from: USB or a directory of simulated boards.
class Backend {
public:
    virtual ~Backend() = default;
    // The open unit, or null and why: then nothing stays open.
    virtual Opened<OpenUnit> Open(std::int32_t productId, int unit) = 0;
};

}  // namespace vpe::lib
