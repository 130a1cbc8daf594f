// SPDX-License-Identifier: MIT
#include "device/stoppable_library.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vpe {
namespace {

// Set by the handler on whichever thread took the signal and read by the transfer's thread between
// reports: an atomic, since a volatile sig_atomic_t is safe within one thread only. Lock-free, so
// the handler may touch it.
std::atomic<int> caughtSignal{0};
// The write end of WatchStopSignals' pipe, or -1.
std::atomic<int> wakeDescriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef SIGHUP
constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP};
#else
constexpr std::array kStopSignals{SIGINT, SIGTERM};
#endif

// Async-signal-safe: a flag, and for a second signal its default action, at once.
extern "C" void NoteStopSignal(int signal)
{
    int none = 0;
    if (!caughtSignal.compare_exchange_strong(none, signal)) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
#ifndef _WIN32
    if (const int wake = wakeDescriptor.load(); wake >= 0) {
        const int savedErrno = errno;
        const auto number = static_cast<unsigned char>(signal);
        (void)!write(wake, &number, 1);
        errno = savedErrno;
    }
#endif
#ifdef _WIN32
    std::signal(signal, NoteStopSignal);  // Windows resets the action before calling it
#endif
}

#ifdef _WIN32
using SavedAction = void (*)(int);
std::array<SavedAction, kStopSignals.size()> saved{};

void HoldOff()
{
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        saved[i] = std::signal(kStopSignals[i], NoteStopSignal);
}

void Restore()
{
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        std::signal(kStopSignals[i], saved[i] == SIG_ERR ? SIG_DFL : saved[i]);
}
#else
std::array<struct sigaction, kStopSignals.size()> saved{};

void HoldOff()
{
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a report under way goes on to its end
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        sigaction(kStopSignals[i], &action, &saved[i]);
}

void Restore()
{
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        sigaction(kStopSignals[i], &saved[i], nullptr);
}
#endif

}  // namespace

StoppableLibrary::StoppableLibrary(HidLibrary& lib) : lib_(lib)
{
    caughtSignal = 0;
    HoldOff();
}

StoppableLibrary::~StoppableLibrary() { Restore(); }

std::int32_t StoppableLibrary::Open(std::int32_t productId, DeviceHandle& handle, int unit)
{
    return lib_.Open(productId, handle, unit);
}

std::int32_t StoppableLibrary::Exchange(DeviceHandle& handle, const Report& report, std::span<std::uint8_t> answer)
{
    if (caughtSignal != 0)
        return VELMORPE_FAILED;
    const std::int32_t result = lib_.Exchange(handle, report, answer);
    delivered_ += result == 0 ? 1 : 0;
    return result;
}

void StoppableLibrary::Close(DeviceHandle& handle) { lib_.Close(handle); }

std::optional<std::int32_t> StoppableLibrary::LastError() { return lib_.LastError(); }

int StoppableLibrary::StopSignal() const { return caughtSignal; }

#ifndef _WIN32
int WatchStopSignals()
{
    static const int readEnd = [] {
        int ends[2] = {-1, -1};
        if (pipe(ends) != 0)
            return -1;
        for (const int end : ends) {
            fcntl(end, F_SETFD, FD_CLOEXEC);
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);  // a full pipe never blocks the handler
        }
        // Both ends stay open while the program runs: a write to a pipe nobody reads raises SIGPIPE.
        wakeDescriptor = ends[1];
        return ends[0];
    }();
    HoldOff();
    return readEnd;
}
#endif

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
#ifdef SIGHUP
    case SIGHUP:
        return "SIGHUP";
#endif
    default:
        return "a signal";
    }
}

}  // namespace vpe
