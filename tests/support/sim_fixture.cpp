// SPDX-License-Identifier: MIT
#include "support/sim_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <io.h>
#endif

namespace vpe::test {
#ifdef _WIN32
namespace {

// What the POSIX calls below do, for the Windows C runtime (whose environment child
// processes inherit).
int setenv(const char* name, const char* value, int /*overwrite*/) { return _putenv_s(name, value); }
int unsetenv(const char* name) { return _putenv_s(name, ""); }

char* mkdtemp(char* pattern)
{
    std::string name(pattern);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = name;
        if (_mktemp_s(candidate.data(), candidate.size() + 1) != 0)
            return nullptr;
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            std::copy(candidate.begin(), candidate.end(), pattern);
            return pattern;
        }
    }
    return nullptr;
}

}  // namespace
#endif

SimBoard SimBoard::WithSerial(std::string_view text)
{
    SimBoard board;
    for (std::size_t i = 0; i < board.serial.size() && i < text.size(); ++i)
        board.serial[i] = static_cast<std::uint8_t>(text[i]);
    return board;
}

SimDir::SimDir()
{
    const auto base = std::filesystem::temp_directory_path();
    std::string pattern = (base / "velmorpe-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

SimDir::~SimDir()
{
    if (activated_) {
        if (previousEnv_)
            setenv("VELMORPE_SIMULATOR", previousEnv_->c_str(), 1);
        else
            unsetenv("VELMORPE_SIMULATOR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void SimDir::Activate()
{
    if (!activated_) {
        if (const char* old = std::getenv("VELMORPE_SIMULATOR"))
            previousEnv_ = old;
        activated_ = true;
    }
    setenv("VELMORPE_SIMULATOR", path_.string().c_str(), 1);
}

std::filesystem::path SimDir::UnitFile(int unit) const { return path_ / ("unit" + std::to_string(unit) + ".json"); }

std::filesystem::path SimDir::LogFile(int unit) const { return path_ / ("unit" + std::to_string(unit) + ".log"); }

void SimDir::WriteBoard(int unit, const SimBoard& board) const
{
    nlohmann::json j;
    j["serial"] = board.serial;
    j["registers"] = board.registers;
    if (board.failOpenAs)
        j["fail_open"] = board.failOpenAs;
    else if (board.failOpen)
        j["fail_open"] = true;
    if (board.failAtRegister)
        j["fail_at_register"] = *board.failAtRegister;
    if (board.failSerialQuery)
        j["fail_serial_query"] = true;
    if (board.latencyUs != 0)
        j["latency_us"] = board.latencyUs;
    WriteRawBoard(unit, j.dump());
}

void SimDir::WriteRawBoard(int unit, const std::string& text) const
{
    std::ofstream out(UnitFile(unit), std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        throw std::runtime_error("cannot write " + UnitFile(unit).string());
}

void SimDir::RemoveBoard(int unit) const
{
    std::error_code ignored;
    std::filesystem::remove(UnitFile(unit), ignored);
}

std::vector<std::string> SimDir::LogLines(int unit) const
{
    std::vector<std::string> lines;
    std::ifstream in(LogFile(unit));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void SimDir::ClearLogs() const
{
    for (int unit = 1; unit <= 4; ++unit) {
        std::error_code ignored;
        std::filesystem::remove(LogFile(unit), ignored);
    }
}

std::string SimDir::PairingFault(int unit) const
{
    bool open = false;
    std::size_t number = 0;
    for (const std::string& line : LogLines(unit)) {
        ++number;
        const std::string where = "unit" + std::to_string(unit) + ".log line " + std::to_string(number);
        if (line == "open") {
            if (open)
                return where + ": opened again before its close";
            open = true;
        } else if (!open) {
            return where + ": \"" + line + "\" while closed";
        } else if (line == "close") {
            open = false;
        }
    }
    return open ? "unit" + std::to_string(unit) + " left open" : "";
}

std::array<int, 256> SimDir::Registers(int unit) const
{
    std::array<int, 256> registers{};
    std::ifstream in(UnitFile(unit));
    const auto j = nlohmann::json::parse(in);
    const auto& list = j.at("registers");
    for (std::size_t r = 0; r < list.size() && r < registers.size(); ++r)
        registers[r] = list[r].get<int>();
    return registers;
}

std::string ReportLine(std::span<const std::uint8_t> report, bool failed)
{
    std::string line;
    for (const std::uint8_t byte : report) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        if (!line.empty())
            line += ' ';
        line += hex;
    }
    if (failed)
        line += " fail";
    return line;
}

namespace {

std::string Line(int command, int reg, int value, bool failed)
{
    const std::array<std::uint8_t, 6> report{
        2, static_cast<std::uint8_t>(command), 0, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value), 0};
    return ReportLine(report, failed);
}

}  // namespace

std::string WriteLine(int reg, int value, bool failed) { return Line(0x81, reg, value, failed); }
std::string ReadLine(int reg, bool failed) { return Line(0x82, reg, 0, failed); }
std::string SerialQueryLine(bool failed) { return Line(0x84, 0, 0, failed); }

}  // namespace vpe::test
