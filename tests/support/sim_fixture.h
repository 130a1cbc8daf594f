// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vpe::test {

// One simulated board: what unit<n>.json holds.
struct SimBoard {
    std::array<std::uint8_t, 4> serial{};
    std::vector<int> registers;  // index = register number; missing = 0
    bool failOpen = false;
    const char* failOpenAs = nullptr;  // a reason for the failing open: "no_permission", "busy", "unplugged"
    std::optional<int> failAtRegister;  // 254 = the closing report
    bool failSerialQuery = false;
    int latencyUs = 0;

    // A board answering `text` (up to 4 characters, zero-padded) to the serial query.
    static SimBoard WithSerial(std::string_view text);
};

// A fresh directory of simulated boards, removed again with the object. While a
// SimDir is `Activate`d, VELMORPE_SIMULATOR names it (restored on destruction).
class SimDir final {
public:
    SimDir();
    ~SimDir();
    SimDir(const SimDir&) = delete;
    SimDir& operator=(const SimDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    void Activate();

    void WriteBoard(int unit, const SimBoard& board) const;
    // Any text as unit<n>.json, for boards the library has to refuse.
    void WriteRawBoard(int unit, const std::string& text) const;
    void RemoveBoard(int unit) const;

    // Lines of unit<n>.log; empty when the unit never logged anything.
    std::vector<std::string> LogLines(int unit) const;
    void ClearLogs() const;
    // First fault in how unit<n>.log pairs opens and closes (a second open before the
    // close, a report or close while closed, left open), or "" when there is none.
    std::string PairingFault(int unit) const;
    // Registers 0..255 as the board holds them now.
    std::array<int, 256> Registers(int unit) const;

    std::filesystem::path UnitFile(int unit) const;
    std::filesystem::path LogFile(int unit) const;

private:
    std::filesystem::path path_;
    std::optional<std::string> previousEnv_;
    bool activated_ = false;
};

// "02 81 00 01 08 00" - a report as the board's log shows it.
std::string ReportLine(std::span<const std::uint8_t> report, bool failed = false);
std::string WriteLine(int reg, int value, bool failed = false);
std::string ReadLine(int reg, bool failed = false);
std::string SerialQueryLine(bool failed = false);

}  // namespace vpe::test
