// SPDX-License-Identifier: MIT
#include "device/lib/answers.h"

namespace vpe::lib {
namespace {

constexpr std::size_t kValueByte = 4;
constexpr std::size_t kSerialBytes = 4;

bool IsRegisterCommand(std::uint8_t command) { return command == kWriteRegister || command == kReadRegister; }

// Bytes 0, 1 and 3 of a register answer as our boards echo them: 2, the command, the register.
bool LooksLikeRegisterAnswer(std::span<const std::uint8_t> r)
{
    return r.size() > 3 && r[0] == kReportId && IsRegisterCommand(r[1]);
}

}  // namespace

std::optional<std::span<const std::uint8_t>> AnswerTo(const RawReport& report, std::span<const std::uint8_t> received,
                                                      Framing framing, AnswerHistory& history)
{
    if (framing == Framing::Numbered && (received.empty() || received[0] != kReportId))
        return std::nullopt;
    if (report[1] == kSerialQuery) {
        // The serial number starts the answer: an id in front of it is dropped.
        const auto serial = received.subspan(framing == Framing::Numbered ? 1 : 0);
        if (serial.size() < kSerialBytes || LooksLikeRegisterAnswer(received))
            return std::nullopt;
        return serial;
    }
    // Register answers keep the report id in byte 0, as the report had it.
    if (received.size() <= kValueByte)
        return std::nullopt;
    const bool echo = LooksLikeRegisterAnswer(received);
    if (echo && (received[1] != report[1] || received[3] != report[3]))
        return std::nullopt;
    if (!echo && history.echoes)
        return std::nullopt;
    history.echoes = history.echoes || echo;
    return received;
}

}  // namespace vpe::lib
