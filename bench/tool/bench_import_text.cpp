// SPDX-License-Identifier: MIT
// The text importer on 1 MiB inputs (the most `import` reads), shaped to make finding
// the line and column of the complaint, the duplicate check or the parse as costly as
// they can be. `peak_MiB` is the process's peak resident memory after the case: run one
// case at a time (--benchmark_filter) for a figure of that case alone.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstddef>
#include <string>

#include "core/config_text.h"

namespace {

constexpr std::size_t kLimit = 1 << 20;

// `head`, then `unit` repeated while it fits, then `tail`, within 1 MiB.
std::string Filled(const std::string& head, const std::string& unit, const std::string& tail)
{
    std::string text = head;
    while (text.size() + unit.size() + tail.size() <= kLimit)
        text += unit;
    return text + tail;
}

void Judge(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        const vpe::ImportResult result = vpe::ImportConfigText(text);
        benchmark::DoNotOptimize(result);
        if (result.has_value())
            state.SkipWithError("a refusal was expected");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 524 287 values: each one is a place the layout scan records.
void BM_ArrayOfZeros(benchmark::State& state) { Judge(state, Filled("[0", ",0", "]")); }

// One value per line, so that line counting has the most to do.
void BM_ArrayOfZerosOnePerLine(benchmark::State& state) { Judge(state, Filled("[0", ",\n0", "]")); }

// Distinct member names, then a repeated one at the very end.
void BM_ManyMembersThenADuplicate(benchmark::State& state)
{
    std::string text = "{";
    for (int n = 0; text.size() < kLimit - 64; ++n)
        text += "\"m" + std::to_string(n) + "\":0,";
    Judge(state, text + "\"m0\":1}");
}

// One 50 000-character member name above ~90 000 members: each member's place once carried
// a copy of the name, 4.5 GB in all.
void BM_LongNameAboveManyMembers(benchmark::State& state)
{
    std::string text = "{\"" + std::string(50000, 'k') + "\": {";
    for (int n = 0; text.size() < kLimit - 64; ++n)
        text += "\"m" + std::to_string(n) + "\":0,";
    Judge(state, text + "\"last\":0}}");
}

// Nesting as deep as the size allows.
void BM_DeepNesting(benchmark::State& state)
{
    Judge(state, std::string(kLimit / 2, '[') + std::string(kLimit / 2, ']'));
}

// A number of a million digits, too large for a double.
void BM_HugeNumber(benchmark::State& state) { Judge(state, "[1" + std::string(kLimit - 3, '0') + "]"); }

}  // namespace

BENCHMARK(BM_ArrayOfZeros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayOfZerosOnePerLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyMembersThenADuplicate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongNameAboveManyMembers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepNesting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeNumber)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
