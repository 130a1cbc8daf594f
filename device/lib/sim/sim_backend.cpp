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

constexpr auto kAnswerTimeout = std::chrono::milliseconds(VELMORPE_ANSWER_TIMEOUT_MS);

// One line of unit<n>.log: "02 81 00 01 08 00", plus " fail" for a failed report, or
// " late" for one the board took but answered after the time-out.
std::string LogLine(const RawReport& report, Error error)
{
    std::string line;
    char hex[4];
    for (const std::uint8_t byte : report) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        if (!line.empty())
            line += ' ';
        line += hex;
    }
    if (error == Error::Timeout)
        line += " late";
    else if (error != Error::None)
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

    // A board slower than the time-out takes the report but its answer comes too late, as
    // over USB: the caller waits the time-out, not the board.
    Error Exchange(const RawReport& report, std::span<std::uint8_t> answer) override
    {
        const std::lock_guard guard(mutex_);
        const auto start = std::chrono::steady_clock::now();
        const auto latency = std::chrono::microseconds(board_.LatencyUs());
        Error error = Answer(report, answer);
        if (error == Error::None && latency > kAnswerTimeout)
            error = Error::Timeout;
        Log(LogLine(report, error));
        WaitUntil(start + std::min<std::chrono::microseconds>(latency, kAnswerTimeout));
        return error;
    }

private:
    Error Answer(const RawReport& report, std::span<std::uint8_t> answer)
    {
        // Taking its file away unplugs a simulated board.
        std::error_code gone;
        if (!std::filesystem::exists(file_, gone))
            return Error::Unplugged;
        if (report[0] != kReportId)
            return Error::Io;
        const int reg = report[3];
        switch (report[1]) {
        case kWriteRegister: {
            if (board_.FailAtRegister() == reg)
                return Error::Io;
            const std::uint8_t old = board_.Register(reg);
            board_.SetRegister(reg, report[4]);
            if (!board_.Store(file_)) {
                board_.SetRegister(reg, old);
                return Error::Io;
            }
            std::copy(report.begin(), report.end(), answer.begin());
            return Error::None;
        }
        case kReadRegister:
            if (board_.FailAtRegister() == reg)
                return Error::Io;
            std::copy(report.begin(), report.end(), answer.begin());
            answer[4] = board_.Register(reg);
            return Error::None;
        case kSerialQuery:
            if (board_.FailSerialQuery())
                return Error::Io;
            std::fill(answer.begin(), answer.end(), 0);
            std::copy(board_.Serial().begin(), board_.Serial().end(), answer.begin());
            return Error::None;
        default:
            return Error::Io;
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

Opened<OpenUnit> SimBackend::Open(std::int32_t productId, int unit)
{
    if (productId <= 0 || productId > 0xffff || unit < 1 || unit > 4)
        return {nullptr, Error::BadArgument};
    if (productId != VELMORPE_PRODUCT_ID)
        return {nullptr, Error::NoBoard};
    if (!FolderProblem(dir_).empty())
        return {nullptr, Error::Simulator};  // others could swap the board or plant links in it
    const std::filesystem::path file = BoardFilePath(dir_, unit);
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return {nullptr, Error::NoBoard};  // no file, no board: and no lock file left behind for it
    if (!std::filesystem::is_regular_file(file, error))
        return {nullptr, Error::Simulator};

    // The json is replaced on every write, so the lock lives in a file of its own.
    bool held = false;
    SimFile lock = SimFile::LockExclusive(LockFilePath(dir_, unit), held);
    if (!lock.Valid())
        return {nullptr, held ? Error::Busy : Error::Simulator};
    // Read under the lock: the previous holder's last write is complete.
    auto board = BoardFile::Load(file);
    if (!board)
        return {nullptr, Error::Simulator};
    if (board->FailOpen())
        return {nullptr, board->OpenFailure()};
    SimFile log = SimFile::OpenForAppend(LogFilePath(dir_, unit));
    if (!log.Valid())
        return {nullptr, Error::Simulator};
    return {std::make_unique<SimUnit>(file, std::move(*board), std::move(lock), std::move(log))};
}

}  // namespace vpe::lib
