// SPDX-License-Identifier: MIT
#include "device/apply_transfer.h"

#include <array>

namespace vpe {
namespace {

// Register 94 is no part of what a board holds: 93 is the last one that counts.
constexpr int kLastHeldRegister = kLastRegister - 1;

bool ReadRegister(HidLibrary& lib, DeviceHandle& handle, int reg, ConfigImage& into)
{
    std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
    if (lib.Exchange(handle, ReadRegisterReport(reg), answer) != 0)
        return false;
    into[static_cast<std::size_t>(reg)] = answer[4];
    return true;
}

// Everything after the open, so that the caller closes on every path.
void ApplyOnOpenUnit(HidLibrary& lib, DeviceHandle& handle, const ConfigImage& wanted, bool checkOnly, bool querySerial,
                     ApplyOutcome& outcome)
{
    if (querySerial) {
        outcome.stage = ApplyStage::SerialQuery;
        outcome.serial = QuerySerialNumber(lib, handle);
    }
    outcome.stage = ApplyStage::Read;
    outcome.board[0] = kImageTag;
    for (int reg = kFirstRegister; reg <= kLastHeldRegister; ++reg)
        if (!ReadRegister(lib, handle, reg, outcome.board))
            return;
    outcome.registers = DifferingRegisters(outcome.board, wanted);
    outcome.readBack = outcome.board;
    if (checkOnly || outcome.registers.empty()) {
        outcome.stage = ApplyStage::Done;
        return;
    }
    outcome.stage = ApplyStage::Write;
    std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
    for (const int reg : outcome.registers) {
        if (lib.Exchange(handle, WriteRegisterReport(reg, RegisterValue(wanted, reg)), answer) != 0)
            return;
        ++outcome.written;
    }
    outcome.stage = ApplyStage::Closing;
    if (lib.Exchange(handle, ClosingReport(), answer) != 0)
        return;
    outcome.stage = ApplyStage::ReadBack;
    for (const int reg : outcome.registers)
        if (!ReadRegister(lib, handle, reg, outcome.readBack))
            return;
    outcome.stage = ApplyStage::Done;
}

}  // namespace

std::vector<int> DifferingRegisters(const ConfigImage& board, const ConfigImage& wanted)
{
    std::vector<int> registers;
    for (int reg = kFirstRegister; reg <= kLastHeldRegister; ++reg)
        if (board[static_cast<std::size_t>(reg)] != wanted[static_cast<std::size_t>(reg)])
            registers.push_back(reg);
    return registers;
}

ApplyOutcome ApplyImage(HidLibrary& lib, std::int32_t productId, int unit, const ConfigImage& wanted, bool checkOnly,
                        bool querySerial)
{
    ApplyOutcome outcome;
    DeviceHandle handle{};
    if (lib.Open(productId, handle, unit) != 0)
        return outcome;
    ApplyOnOpenUnit(lib, handle, wanted, checkOnly, querySerial, outcome);
    lib.Close(handle);
    return outcome;
}

}  // namespace vpe
