// SPDX-License-Identifier: MIT
#include "board_model.h"

#include <algorithm>

namespace vpe::lab {
namespace {

constexpr std::uint8_t kReportId = 2;
constexpr std::uint8_t kKeyboardReportId = 1;
constexpr std::uint8_t kWriteRegister = 0x81;
constexpr std::uint8_t kReadRegister = 0x82;
constexpr std::uint8_t kSerialQuery = 0x84;
constexpr std::size_t kReportSize = 6;
constexpr std::size_t kShortAnswer = 3;
constexpr std::uint8_t kKeyA = 0x04;
// What an answer that was never asked for looks like before the board has answered anything.
const Bytes kStrayAnswer{kReportId, kReadRegister, 0, 0xff, 0xee, 0};

}  // namespace

BoardModel::BoardModel(BoardSetup setup) : setup_(std::move(setup)) {}

Bytes BoardModel::KeyboardReport(std::uint8_t key) const
{
    Bytes report{0, 0, key, 0, 0, 0, 0, 0};  // modifiers, reserved, six keys
    if (setup_.framing == Framing::Numbered)
        report.insert(report.begin(), kKeyboardReportId);
    return report;
}

std::optional<Bytes> BoardModel::Answer(std::span<const std::uint8_t> report)
{
    if (report.size() != kReportSize || report[0] != kReportId)
        return std::nullopt;
    const std::uint8_t reg = report[3];
    switch (report[1]) {
    case kWriteRegister:
        setup_.registers[reg] = report[4];
        break;
    case kReadRegister:
        break;
    case kSerialQuery: {
        // Report 2 carries five bytes after its id; without ids the serial number starts the answer.
        Bytes answer(kReportSize, 0);
        const std::size_t at = setup_.framing == Framing::Numbered ? 1 : 0;
        if (at == 1)
            answer[0] = kReportId;
        std::copy(setup_.serial.begin(), setup_.serial.end(), answer.begin() + static_cast<std::ptrdiff_t>(at));
        return answer;
    }
    default:
        return std::nullopt;
    }
    Bytes answer(kReportSize, 0);
    if (setup_.echo)
        std::copy(report.begin(), report.end(), answer.begin());
    else if (setup_.framing == Framing::Numbered)
        answer[0] = kReportId;
    answer[4] = setup_.registers[reg];
    return answer;
}

Reply BoardModel::Receive(std::span<const std::uint8_t> report)
{
    const int n = ++received_;
    const Faults& f = setup_.faults;
    Reply reply;
    reply.delay = f.answerDelay;
    if (f.unplugAfter && n >= *f.unplugAfter) {
        reply.unplug = true;
        return reply;
    }
    if (f.failAt.count(n)) {
        reply.refuse = true;
        return reply;
    }
    std::optional<Bytes> answer = Answer(report);
    if (!answer || (f.silentAfter && n > *f.silentAfter))
        return reply;

    const Interface keys = setup_.framing == Framing::Numbered ? Interface::Configuration : Interface::Keyboard;
    if (f.keyPressAt.count(n))
        reply.inputs.push_back({keys, KeyboardReport(kKeyA)});
    if (f.staleAt.count(n))
        reply.inputs.push_back({Interface::Configuration, lastAnswer_.value_or(kStrayAnswer)});
    lastAnswer_ = *answer;
    if (f.shortAt.count(n))
        answer->resize(kShortAnswer);
    reply.inputs.push_back({Interface::Configuration, *answer});
    if (f.keyPressAt.count(n))
        reply.inputs.push_back({keys, KeyboardReport(0)});
    return reply;
}

}  // namespace vpe::lab
