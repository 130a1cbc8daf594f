// SPDX-License-Identifier: MIT
#pragma once

#include "device/hid_library.h"

namespace vpe {

// Passes every call on to `lib`, and while it lives holds off SIGINT, SIGTERM and SIGHUP so
// that a transfer ends between two reports rather than leave a board mid-write unnoticed: the
// first such signal is only noted, after which no report reaches the board (each fails at
// once); a second ends the program at once. The actions in place before come back when it
// goes. One at a time per program.
class StoppableLibrary final : public HidLibrary {
public:
    explicit StoppableLibrary(HidLibrary& lib);
    ~StoppableLibrary() override;
    StoppableLibrary(const StoppableLibrary&) = delete;
    StoppableLibrary& operator=(const StoppableLibrary&) = delete;

    std::int32_t Open(std::int32_t productId, DeviceHandle& handle, int unit) override;
    std::int32_t Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer) override;
    void Close(DeviceHandle& handle) override;
    std::optional<std::int32_t> LastError() override;

    // The signal that stopped the transfer, or 0.
    int StopSignal() const;
    // Reports the board answered.
    int Delivered() const { return delivered_; }

private:
    HidLibrary& lib_;
    int delivered_ = 0;
};

#ifndef _WIN32
// For a program with an event loop: from now until it ends, every stop signal is held off as a
// StoppableLibrary holds it off, whether a transfer runs or not, and the first is also written
// (its number, one byte) to a pipe whose read end this returns, for the loop to take up; -1
// when no pipe could be made.
int WatchStopSignals();
#endif

// "SIGINT" for SIGINT, and so on for the signals a StoppableLibrary holds off.
const char* StopSignalName(int signal);

}  // namespace vpe
