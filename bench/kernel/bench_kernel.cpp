// SPDX-License-Identifier: MIT
// Runs inside the kernel lab's guest (scripts/kernel-lab.sh): the board library's exchange
// against raw hidapi write-then-read on the same emulated board, per report, over uhid and
// USB/IP; LoadVPE as a whole process against 94 raw round trips; and apply against the bare
// reports it must send at least.
//
//   scripts/kernel-lab.sh -- build/release/bin/bench_kernel [ROUNDS]
#include <hidapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "device/hid_library.h"
#include "lab_fixture.h"
#include "tool/commands.h"
#include "velmorpe/velmorpe.h"

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;
constexpr int kReportsPerRound = 200;
constexpr int kMaxLoaderRuns = 15;
// Set by whatever could not be measured: the program then ends with status 1.
bool failed = false;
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
        failed = true;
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
        failed = true;
        return;
    }
    lib.Close();
    board.ForgetReports();
    std::vector<double> loader;
    const int loaderRuns = std::clamp(rounds, 1, kMaxLoaderRuns);
    for (int i = 0; i < loaderRuns; ++i)
        loader.push_back(Time([] { vpe::lab::RunProgram(LOADVPE_PROGRAM, {SAMPLE_FILE}); }));
    const std::size_t reports = board.Reports().size();
    const bool programmed = reports == static_cast<std::size_t>(94 * loaderRuns);
    failed = failed || !programmed;
    const double libraryUs = Median(library);
    std::vector<double> allRaw = raw[0];
    allRaw.insert(allRaw.end(), raw[1].begin(), raw[1].end());
    const double rawUs = Median(allRaw);
    const double noise = (Median(raw[0]) - Median(raw[1])) / rawUs * 100;
    std::printf("%-18s %10.1f %10.1f %+9.1f %% %+9.1f %% %12.2f %12.2f%s\n", kind.Name().c_str(), libraryUs, rawUs,
                (libraryUs - rawUs) / rawUs * 100, noise, Median(loader) / 1000, Median(rawLoops) / 1000,
                programmed ? "" : "  (LoadVPE did not program the board every time)");
    if (!programmed)
        std::printf("%-18s the board received %zu reports from %d runs of LoadVPE, not %d\n", kind.Name().c_str(),
                    reports, loaderRuns, 94 * loaderRuns);
}

// apply in the tool's own process (no process start, which under the lab's emulation costs far
// more than the reports), against the reports it must send at least, in the order ABBA.
class ApplyBench final {
public:
    explicit ApplyBench(const vpe::lab::BoardKind& kind) : kind_(kind), board_(kind.Options()) {}

    void Run(int rounds)
    {
        const std::filesystem::path folder = vpe::lab::TestFolder();
        const std::string base = (folder / "base.VPE").string();
        const std::string ten = (folder / "ten.VPE").string();
        const vpe::ConfigImage baseImage = vpe::lab::SampleImage();
        vpe::ConfigImage tenImage = baseImage;
        for (int reg = 2; reg <= 20; reg += 2)
            tenImage[static_cast<std::size_t>(reg)] ^= 1;
        vpe::lab::WriteConfigFile(base, baseImage);
        vpe::lab::WriteConfigFile(ten, tenImage);
        if (!board_.Ready() || Tool({"write", base}) != 0) {
            std::printf("%-18s no board, or it could not be written\n", kind_.Name().c_str());
            failed = true;
            return;
        }
        std::vector<double> bare93, applyMatching, bare114, applyTen, writeVerify;
        bool ok = true;
        // Each differing apply turns the board to the other file: 10 registers differ every time.
        const std::string* held = &base;
        const auto differing = [&] {
            const std::string& other = held == &base ? ten : base;
            applyTen.push_back(Time([&] { ok = ok && Tool({"apply", other}) == 0; }));
            held = &other;
        };
        for (int round = 0; round < rounds && ok; ++round) {
            const bool abba = round % 2 == 0;
            if (abba)
                bare93.push_back(Time([&] { ok = ok && Bare(93, 0); }));
            applyMatching.push_back(Time([&] { ok = ok && Tool({"apply", *held}) == 0; }));
            if (!abba)
                bare93.push_back(Time([&] { ok = ok && Bare(93, 0); }));
            if (abba)
                bare114.push_back(Time([&] { ok = ok && Bare(93, 10); }));
            differing();
            if (!abba)
                bare114.push_back(Time([&] { ok = ok && Bare(93, 10); }));
        }
        for (int round = 0; round < std::max(3, rounds / 4) && ok; ++round)
            writeVerify.push_back(Time([&] { ok = ok && Tool({"write", base, "--verify"}) == 0; }));
        if (!ok) {
            std::printf("%-18s apply or a bare exchange failed\n", kind_.Name().c_str());
            failed = true;
            return;
        }
        const double matching = Median(applyMatching) / Median(bare93);
        const double differs = Median(applyTen) / Median(bare114);
        std::printf("%-18s %9.1f %9.1f %6.3f %9.1f %9.1f %6.3f %9.1f\n", kind_.Name().c_str(),
                    Median(applyMatching) / 1000, Median(bare93) / 1000, matching, Median(applyTen) / 1000,
                    Median(bare114) / 1000, differs, Median(writeVerify) / 1000);
    }

private:
    int Tool(const std::vector<std::string>& args)
    {
        std::ostringstream out;
        std::ostringstream err;
        vpe::ToolContext context{*lib_, out, err, [] { return vpe::files::ReadResult(std::string()); }};
        return vpe::RunTool(args, context);
    }

    // One open, 93 reads, then `writes` writes of the values the board holds, the closing report
    // and `writes` reads back.
    bool Bare(int reads, int writes)
    {
        DeviceHandle handle{};
        if (lib_->Open(vpe::kProductId, handle, 1) != 0)
            return false;
        std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
        std::array<std::uint8_t, 95> held{};
        bool ok = true;
        for (int reg = 1; ok && reg <= reads; ++reg) {
            ok = lib_->Exchange(handle, vpe::ReadRegisterReport(reg), answer) == 0;
            held[static_cast<std::size_t>(reg)] = answer[4];
        }
        for (int i = 0; ok && i < writes; ++i)
            ok = lib_->Exchange(handle, vpe::WriteRegisterReport(2 + 2 * i, held[2 + 2 * i]), answer) == 0;
        if (ok && writes > 0)
            ok = lib_->Exchange(handle, vpe::ClosingReport(), answer) == 0;
        for (int i = 0; ok && i < writes; ++i)
            ok = lib_->Exchange(handle, vpe::ReadRegisterReport(2 + 2 * i), answer) == 0;
        lib_->Close(handle);
        return ok;
    }

    const vpe::lab::BoardKind& kind_;
    vpe::lab::LabBoard board_;
    std::unique_ptr<vpe::HidLibrary> lib_ = vpe::MakeLinkedHidLibrary();
};

// What the library adds to a report besides the round trip: its bookkeeping (a call on a
// handle that is not open goes through it and stops there) and the zero-time look for a late
// answer before each report (one poll of the open node).
void OwnWork()
{
    vpe::lab::LabBoard board({});
    RawHidapi direct(board.Node(), true);
    if (!board.Ready() || !direct.device) {
        failed = true;
        return;
    }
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
                rounds * kReportsPerRound, std::clamp(rounds, 1, kMaxLoaderRuns));
    std::printf("%-18s %10s %10s %11s %11s %12s %12s\n", "board", "library us", "hidapi us", "overhead", "raw vs raw",
                "LoadVPE ms", "94 raw ms");
    for (const vpe::lab::BoardKind& kind : vpe::lab::kEveryBoardKind)
        Exchanges(kind, rounds);
    OwnWork();
    std::printf("\napply in process against the bare reports, medians of %d in ms: matching (93 reads) and with 10\n"
                "registers differing (93 + 10 + 1 + 10); write --verify of the whole file last\n",
                rounds);
    std::printf("%-18s %9s %9s %6s %9s %9s %6s %9s\n", "board", "matching", "93 bare", "ratio", "10 differ", "114 bare",
                "ratio", "w+verify");
    for (const vpe::lab::BoardKind& kind : vpe::lab::kEveryBoardKind)
        ApplyBench(kind).Run(rounds);
    hid_exit();
    return failed ? 1 : 0;
}
