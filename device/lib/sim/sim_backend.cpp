// SPDX-License-Identifier: MIT
#include "device/lib/sim/sim_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "device/lib/sim/board_file.h"
#include "device/lib/sim/sim_files.h"

namespace vpe::lib {
namespace {

// One line of unit<n>.log: "02 81 00 01 08 00", plus " fail" for a failed report.
std::string LogLine(const RawReport& report, bool ok)
{
    std::string line;
    char hex[4];
    for (const std::uint8_t byte : report) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        if (!line.empty())
            line += ' ';
        line += hex;
    }
    if (!ok)
        line += " fail";
    line += '\n';
    return line;
}

// A report takes its latency and not noticeably more: a plain sleep overshoots by tens of
// microseconds per report, which adds up over a transfer, so the last stretch is spun.
void WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    constexpr auto kSpin = std::chrono::microseconds(200);
    if (deadline - std::chrono::steady_clock::now() > kSpin)
        std::this_thread::sleep_until(deadline - kSpin);
    while (std::chrono::steady_clock::now() < deadline) {
    }
}

class SimUnit final : public OpenUnit {
public:
    SimUnit(std::filesystem::path file, BoardFile board, SimFile lock, SimFile log)
        : file_(std::move(file)), board_(std::move(board)), lock_(std::move(lock)), log_(std::move(log))
    {
        Log("open\n");
    }
    ~SimUnit() override { Log("close\n"); }  // before lock_ goes, so the next "open" follows it
    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    bool Exchange(const RawReport& report, std::span<std::uint8_t> answer) override
    {
        const std::lock_guard guard(mutex_);
        const auto done = std::chrono::steady_clock::now() + std::chrono::microseconds(board_.LatencyUs());
        const bool ok = Answer(report, answer);
        Log(LogLine(report, ok));
        WaitUntil(done);
        return ok;
    }

private:
    bool Answer(const RawReport& report, std::span<std::uint8_t> answer)
    {
        if (report[0] != kReportId)
            return false;
        const int reg = report[3];
        switch (report[1]) {
        case kWriteRegister: {
            if (board_.FailAtRegister() == reg)
                return false;
            const std::uint8_t old = board_.Register(reg);
            board_.SetRegister(reg, report[4]);
            if (!board_.Store(file_)) {
                board_.SetRegister(reg, old);
                return false;
            }
            std::copy(report.begin(), report.end(), answer.begin());
            return true;
        }
        case kReadRegister:
            if (board_.FailAtRegister() == reg)
                return false;
            std::copy(report.begin(), report.end(), answer.begin());
            answer[4] = board_.Register(reg);
            return true;
        case kSerialQuery:
            if (board_.FailSerialQuery())
                return false;
            std::fill(answer.begin(), answer.end(), 0);
            std::copy(board_.Serial().begin(), board_.Serial().end(), answer.begin());
            return true;
        default:
            return false;
        }
    }

    void Log(const std::string& line) { log_.Append(line); }

    std::mutex mutex_;
    std::filesystem::path file_;
    BoardFile board_;
    SimFile lock_;
    SimFile log_;
};

}  // namespace

std::unique_ptr<OpenUnit> SimBackend::Open(std::int32_t productId, int unit)
{
    if (productId != VELMORPE_PRODUCT_ID || unit < 1 || unit > 4)
        return nullptr;
    if (!FolderProblem(dir_).empty())
        return nullptr;  // others could swap the board or plant links in it
    const std::filesystem::path stem = dir_ / ("unit" + std::to_string(unit));
    const std::filesystem::path file = BoardFilePath(dir_, unit);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return nullptr;  // no file, no board: and no lock file left behind for it

    // The json is replaced on every write, so the lock lives in a file of its own.
    SimFile lock = SimFile::LockExclusive(std::filesystem::path(stem) += ".lock");
    if (!lock.Valid())
        return nullptr;
    // Read under the lock: the previous holder's last write is complete.
    auto board = BoardFile::Load(file);
    if (!board || board->FailOpen())
        return nullptr;
    SimFile log = SimFile::OpenForAppend(std::filesystem::path(stem) += ".log");
    if (!log.Valid())
        return nullptr;
    return std::make_unique<SimUnit>(file, std::move(*board), std::move(lock), std::move(log));
}

}  // namespace vpe::lib
