// SPDX-License-Identifier: MIT
// Runs inside the kernel lab's guest (scripts/kernel-lab.sh): the board library's exchange
// against raw hidapi write-then-read on the same emulated board, per report, over uhid and
// USB/IP; and LoadVPE as a whole process against 94 raw round trips.
//
//   scripts/kernel-lab.sh -- build/release/bin/bench_kernel [ROUNDS]
#include <hidapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lab_fixture.h"
#include "velmorpe/velmorpe.h"

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;
constexpr int kReportsPerRound = 200;
constexpr int kLoaderRuns = 15;
// The library drops at most 8 waiting input reports before each report; the kernel keeps 64
// for each open node.
constexpr int kDrainExchanges = 9;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Time(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return Micros(Clock::now() - start).count();
}

// One register read through the board library's WriteHidDevice.
struct Library {
    DeviceHandle handle{};
    bool open = OpenHidDevice(VELMORPE_PRODUCT_ID, 6, 6, &handle, 1) == 0;
    ~Library() { Close(); }
    void Close()
    {
        if (open)
            CloseHidDevice(&handle);
        open = false;
    }
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    bool Exchange()
    {
        static const std::uint8_t report[6] = {2, 0x82, 0, 7, 0, 0};
        std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
        return WriteHidDevice(&handle, report, answer.data()) == 0;
    }
};

// The same read as a program using hidapi alone would make it: write, then read the answer.
struct RawHidapi {
    hid_device* device;
    bool numbered;
    RawHidapi(const std::string& node, bool numberedReports)
        : device(hid_open_path(node.c_str())), numbered(numberedReports)
    {
    }
    ~RawHidapi()
    {
        if (device)
            hid_close(device);
    }
    RawHidapi(const RawHidapi&) = delete;
    RawHidapi& operator=(const RawHidapi&) = delete;
    bool Exchange()
    {
        static const std::uint8_t numberedReport[6] = {2, 0x82, 0, 7, 0, 0};
        static const std::uint8_t unnumberedReport[7] = {0, 2, 0x82, 0, 7, 0, 0};
        std::array<std::uint8_t, 64> answer{};
        const int written = numbered ? hid_write(device, numberedReport, 6) : hid_write(device, unnumberedReport, 7);
        return written > 0 && hid_read_timeout(device, answer.data(), answer.size(), 1000) > 0;
    }
};

void Exchanges(const vpe::lab::BoardKind& kind, int rounds)
{
    vpe::lab::LabBoard board(kind.Options());
    if (!board.Ready()) {
        std::printf("%-18s no board\n", kind.Name().c_str());
        return;
    }
    std::vector<double> library;
    std::vector<double> raw[2];  // rounds of even and odd number: how far raw differs from itself
    std::vector<double> rawLoops;  // 94 raw round trips, as LoadVPE makes them
    // Both open all along, so that the kernel does the same for either: each gets the other's
    // answers too, and drops them before its own round.
    Library lib;
    RawHidapi direct(board.Node(), std::string(kind.framing) == "numbered");
    bool ok = lib.open && direct.device;
    const auto libraryRound = [&] {
        for (int i = 0; i < kDrainExchanges && ok; ++i)
            ok = lib.Exchange();
        for (int i = 0; i < kReportsPerRound && ok; ++i)
            library.push_back(Time([&] { ok = lib.Exchange(); }));
    };
    const auto rawRound = [&](int round) {
        std::array<std::uint8_t, 64> stale{};
        while (hid_read_timeout(direct.device, stale.data(), stale.size(), 0) > 0) {
        }
        for (int i = 0; i < kReportsPerRound && ok; ++i)
            raw[round % 2].push_back(Time([&] { ok = direct.Exchange(); }));
        rawLoops.push_back(Time([&] {
            for (int r = 0; r < 94 && ok; ++r)
                ok = direct.Exchange();
        }));
    };
    // Library and raw rounds in the order ABBA, so that a drift in the machine's speed falls
    // on both alike.
    for (int round = 0; round < rounds && ok; ++round) {
        if (round % 2 == 0) {
            libraryRound();
            rawRound(round);
        } else {
            rawRound(round);
            libraryRound();
        }
    }
    if (!ok) {
        std::printf("%-18s an exchange failed\n", kind.Name().c_str());
        return;
    }
    lib.Close();
    board.ForgetReports();
    std::vector<double> loader;
    for (int i = 0; i < kLoaderRuns; ++i)
        loader.push_back(Time([] { vpe::lab::RunProgram(LOADVPE_PROGRAM, {SAMPLE_FILE}); }));
    const bool programmed = board.Reports().size() == static_cast<std::size_t>(94 * kLoaderRuns);
    const double libraryUs = Median(library);
    std::vector<double> allRaw = raw[0];
    allRaw.insert(allRaw.end(), raw[1].begin(), raw[1].end());
    const double rawUs = Median(allRaw);
    const double noise = (Median(raw[0]) - Median(raw[1])) / rawUs * 100;
    std::printf("%-18s %10.1f %10.1f %+9.1f %% %+9.1f %% %12.2f %12.2f%s\n", kind.Name().c_str(), libraryUs, rawUs,
                (libraryUs - rawUs) / rawUs * 100, noise, Median(loader) / 1000, Median(rawLoops) / 1000,
                programmed ? "" : "  (LoadVPE did not program the board every time)");
}

// What the library adds to a report besides the round trip: its bookkeeping (a call on a
// handle that is not open goes through it and stops there) and the zero-time look for a late
// answer before each report (one poll of the open node).
void OwnWork()
{
    vpe::lab::LabBoard board({});
    RawHidapi direct(board.Node(), true);
    if (!board.Ready() || !direct.device)
        return;
    DeviceHandle closed{};
    const std::uint8_t report[6] = {2, 0x82, 0, 7, 0, 0};
    std::array<std::uint8_t, VELMORPE_SERIAL_ANSWER_SIZE> answer{};
    std::array<std::uint8_t, 64> input{};
    constexpr int kCalls = 20000;
    const double call = Time([&] {
                            for (int i = 0; i < kCalls; ++i)
                                WriteHidDevice(&closed, report, answer.data());
                        }) /
                        kCalls;
    const double look = Time([&] {
                            for (int i = 0; i < kCalls; ++i)
                                hid_read_timeout(direct.device, input.data(), input.size(), 0);
                        }) /
                        kCalls;
    std::printf("The library's own work per report: %.2f us for the call, %.2f us for the look for a late answer\n",
                call, look);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    hid_init();
    std::printf("Per report: median of %d round trips (a register read); LoadVPE: median of %d runs\n",
                rounds * kReportsPerRound, kLoaderRuns);
    std::printf("%-18s %10s %10s %11s %11s %12s %12s\n", "board", "library us", "hidapi us", "overhead", "raw vs raw",
                "LoadVPE ms", "94 raw ms");
    for (const vpe::lab::BoardKind& kind : vpe::lab::kEveryBoardKind)
        Exchanges(kind, rounds);
    OwnWork();
    hid_exit();
    return 0;
}
