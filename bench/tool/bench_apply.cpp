// SPDX-License-Identifier: MIT
// apply against a simulated board answering in 1000 us, beside the bare reports it must
// send at least: 93 reads on a matching board; 93 + 10 + 1 + 10 with 10 registers differing;
// and today's full write with its read-back (write --verify).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "tool/commands.h"

namespace {

constexpr int kLatencyUs = 1000;

std::filesystem::path BoardRoot()
{
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// The configuration the board holds at first, and the one with 10 registers changed.
vpe::ConfigImage Base() { return vpe::DefaultImage(); }
vpe::ConfigImage TenChanged()
{
    vpe::ConfigImage image = Base();
    for (int reg = 2; reg <= 20; reg += 2)
        image[static_cast<std::size_t>(reg)] = 4;
    return image;
}

class SlowBoard final {
public:
    SlowBoard()
    {
        std::string pattern = (BoardRoot() / "velmorpe-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
        Reset();
        setenv("VELMORPE_SIMULATOR", dir_.c_str(), 1);
        for (const auto& [name, image] : {std::pair{"base.VPE", Base()}, std::pair{"ten.VPE", TenChanged()}}) {
            const vpe::FileBytes bytes = vpe::EncodeConfigFile(image);
            std::ofstream(dir_ / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
    ~SlowBoard()
    {
        unsetenv("VELMORPE_SIMULATOR");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    SlowBoard(const SlowBoard&) = delete;
    SlowBoard& operator=(const SlowBoard&) = delete;

    // Back to the base configuration, with an empty log.
    void Reset() const
    {
        std::ostringstream registers;
        const vpe::ConfigImage image = Base();
        for (int reg = 0; reg <= 94; ++reg)
            registers << (reg == 0 ? "" : ",") << static_cast<int>(vpe::RegisterValue(image, reg));
        std::ofstream(dir_ / "unit1.json") << R"({"serial":[49,48,48,49],"latency_us":)" << kLatencyUs
                                           << R"(,"registers":[)" << registers.str() << "]}";
        std::error_code ignored;
        std::filesystem::remove(dir_ / "unit1.log", ignored);
    }
    std::string File(const char* name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// One open, then `reads` reads, `writes` writes, the closing report and `readBacks` reads.
bool BareReports(vpe::HidLibrary& lib, int reads, int writes, int readBacks)
{
    DeviceHandle handle{};
    if (lib.Open(vpe::kProductId, handle, 1) != 0)
        return false;
    std::array<std::uint8_t, VELMORPE_REPORT_SIZE> answer{};
    bool ok = true;
    for (int reg = 1; ok && reg <= reads; ++reg)
        ok = lib.Exchange(handle, vpe::ReadRegisterReport(reg), answer) == 0;
    for (int i = 0; ok && i < writes; ++i)
        ok = lib.Exchange(handle, vpe::WriteRegisterReport(2 + 2 * i, 4), answer) == 0;
    if (ok && writes > 0)
        ok = lib.Exchange(handle, vpe::ClosingReport(), answer) == 0;
    for (int i = 0; ok && i < readBacks; ++i)
        ok = lib.Exchange(handle, vpe::ReadRegisterReport(2 + 2 * i), answer) == 0;
    lib.Close(handle);
    return ok;
}

int RunTool(vpe::HidLibrary& lib, const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    vpe::ToolContext context{lib, out, err, [] { return vpe::files::ReadResult(std::string()); }};
    return vpe::RunTool(args, context);
}

void BM_Bare93Reads(benchmark::State& state)
{
    const SlowBoard board;
    const auto lib = vpe::MakeLinkedHidLibrary();
    for (auto _ : state)
        if (!BareReports(*lib, 93, 0, 0))
            state.SkipWithError("the simulated board failed");
}

void BM_ApplyMatching(benchmark::State& state)
{
    const SlowBoard board;
    const auto lib = vpe::MakeLinkedHidLibrary();
    for (auto _ : state)
        if (RunTool(*lib, {"apply", board.File("base.VPE")}) != 0)
            state.SkipWithError("apply failed");
}

void BM_Bare93And10And1And10(benchmark::State& state)
{
    const SlowBoard board;
    const auto lib = vpe::MakeLinkedHidLibrary();
    for (auto _ : state) {
        if (!BareReports(*lib, 93, 10, 10))
            state.SkipWithError("the simulated board failed");
        state.PauseTiming();
        board.Reset();
        state.ResumeTiming();
    }
}

void BM_ApplyTenDiffering(benchmark::State& state)
{
    const SlowBoard board;
    const auto lib = vpe::MakeLinkedHidLibrary();
    for (auto _ : state) {
        if (RunTool(*lib, {"apply", board.File("ten.VPE")}) != 0)
            state.SkipWithError("apply failed");
        state.PauseTiming();
        board.Reset();
        state.ResumeTiming();
    }
}

void BM_WriteVerify(benchmark::State& state)
{
    const SlowBoard board;
    const auto lib = vpe::MakeLinkedHidLibrary();
    for (auto _ : state) {
        if (RunTool(*lib, {"write", board.File("ten.VPE"), "--verify"}) != 0)
            state.SkipWithError("write --verify failed");
        state.PauseTiming();
        board.Reset();
        state.ResumeTiming();
    }
}

#define VELMORPE_SLOW_BENCH(name)                                                                                      \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)
VELMORPE_SLOW_BENCH(BM_Bare93Reads);
VELMORPE_SLOW_BENCH(BM_ApplyMatching);
VELMORPE_SLOW_BENCH(BM_Bare93And10And1And10);
VELMORPE_SLOW_BENCH(BM_ApplyTenDiffering);
VELMORPE_SLOW_BENCH(BM_WriteVerify);

}  // namespace
