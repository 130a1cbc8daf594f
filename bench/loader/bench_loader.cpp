// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/board_root.h"
#include "core/config_file.h"
#include "loader/load_vpe.h"

namespace {

// A simulated board at unit 1 that answers at once, in a directory of its own.
class InstantBoard final {
public:
    InstantBoard()
    {
        std::string pattern = (BoardRoot() / "velmorpe-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
        std::ofstream(dir_ / "unit1.json") << R"({"serial":[49,50,51,52],"registers":[]})";
        setenv("VELMORPE_SIMULATOR", dir_.c_str(), 1);
    }
    ~InstantBoard()
    {
        unsetenv("VELMORPE_SIMULATOR");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    InstantBoard(const InstantBoard&) = delete;
    InstantBoard& operator=(const InstantBoard&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    // The log grows with every report; keep it from skewing later iterations.
    void ClearLog() const
    {
        std::error_code ignored;
        std::filesystem::remove(dir_ / "unit1.log", ignored);
    }

private:
    std::filesystem::path dir_;
};

void BM_CheckLoaderFile(benchmark::State& state)
{
    const vpe::FileBytes file = vpe::EncodeConfigFile(vpe::DefaultImage());
    for (auto _ : state)
        benchmark::DoNotOptimize(vpe::CheckLoaderFile(file));
}
BENCHMARK(BM_CheckLoaderFile);

// 94 write-register reports through the library to a board that answers at once.
void BM_ProgramDevice(benchmark::State& state)
{
    const InstantBoard board;
    const auto lib = vpe::MakeLinkedHidLibrary();
    const vpe::ConfigImage image = vpe::DefaultImage();
    for (auto _ : state) {
        if (vpe::ProgramDevice(*lib, vpe::kProductId, image) != vpe::DeviceResult::Success) {
            state.SkipWithError("the simulated board refused the write");
            break;
        }
        state.PauseTiming();
        board.ClearLog();
        state.ResumeTiming();
    }
    state.counters["reports/s"] =
        benchmark::Counter(94.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProgramDevice)->Unit(benchmark::kMillisecond);

// The loader's whole run in-process: arguments, file, check, program, message.
void BM_RunLoader(benchmark::State& state)
{
    const InstantBoard board;
    const std::string file = (board.Dir() / "default.VPE").string();
    const vpe::FileBytes bytes = vpe::EncodeConfigFile(vpe::DefaultImage());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto lib = vpe::MakeLinkedHidLibrary();
    const char* argv[] = {"LoadVPE", file.c_str()};
    for (auto _ : state) {
        std::string out;
        if (vpe::RunLoader(2, argv, *lib, out) != vpe::kExitProgrammed) {
            state.SkipWithError(out.c_str());
            break;
        }
        state.PauseTiming();
        board.ClearLog();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RunLoader)->Unit(benchmark::kMillisecond);

// What 94 reports of 1000 us cost on this machine when each is one sleep, as the
// simulated board makes them: the floor under a whole run with that latency.
void BM_LatencyFloor(benchmark::State& state)
{
    for (auto _ : state)
        for (int report = 0; report < 94; ++report)
            std::this_thread::sleep_for(std::chrono::microseconds(1000));
}
BENCHMARK(BM_LatencyFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
