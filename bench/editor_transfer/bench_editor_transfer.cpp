// SPDX-License-Identifier: MIT
// The editor's Write To and Read From a simulated board, timed against the bare transfer
// (no status window, no event processing) over the same board.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "bench/board_root.h"
#include "bench/editor/silent_prompts.h"
#include "bench/editor_transfer/board_record.h"
#include "device/hid_library.h"
#include "device/transfer.h"
#include "device/units.h"
#include "editor/app/editor.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

// Counts the main window's paints while a transfer runs.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// One simulated board in a directory of its own and the editor's main window shown; with
// `repaintHz`, a timer asks the window to repaint as a busy desktop would.
struct Bench {
    QTemporaryDir boards{QString::fromStdString((BoardRoot() / "velmorpe-bench-XXXXXX").string())};
    BoardRecord record{boards.filePath(QStringLiteral("unit1.log")).toStdString()};
    SilentPrompts prompts;
    std::unique_ptr<vpe::HidLibrary> hid = vpe::MakeRuntimeHidLibrary(VELMORPE_LIBRARY_FILE, [](const std::string&) {});
    std::unique_ptr<Editor> editor;
    MainWindow* window = nullptr;
    DeviceCommands* commands = nullptr;
    PaintCounter counter;
    QTimer repaint;

    Bench(int latencyUs, int repaintHz)
    {
        std::ofstream(boards.filePath(QStringLiteral("unit1.json")).toStdString())
            << R"({"serial":[49,48,48,49],"registers":[],"latency_us":)" << latencyUs << "}";
        qputenv("VELMORPE_SIMULATOR", boards.path().toLocal8Bit());
        editor = std::make_unique<Editor>(prompts, *hid);
        window = &editor->Window();
        commands = &editor->Devices();
        window->resize(1024, 700);
        window->show();
        window->installEventFilter(&counter);
        QObject::connect(&repaint, &QTimer::timeout, window, [this] { window->update(); });
        if (repaintHz > 0)
            repaint.start(1000 / repaintHz);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    ~Bench() { qunsetenv("VELMORPE_SIMULATOR"); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;
};

// Starts a command and runs the event loop, as the program's would run, until it has ended.
template <class Start>
void RunToEnd(Bench& bench, Start start)
{
    QEventLoop loop;
    QObject::connect(&bench.editor->Session(), &DeviceSession::finished, &loop, &QEventLoop::quit);
    start();
    if (bench.editor->Gate().Busy())
        loop.exec();
}

// Stops the benchmark, saying why, unless the board logged one whole transfer since the last look.
bool WholeTransfer(benchmark::State& state, const Bench& bench, const char* prefix, int reports)
{
    state.PauseTiming();
    const std::string fault = TransferFault(bench.record.Take(), prefix, reports);
    state.ResumeTiming();  // a case stopped with an error must not be resumed
    if (!fault.empty())
        state.SkipWithError(fault.c_str());
    return fault.empty();
}

void Report(benchmark::State& state, const Bench& bench, int reports)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["window paints"] = bench.counter.paints / iterations;
    state.counters["per report"] = benchmark::Counter(static_cast<double>(state.iterations()) * reports,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EditorWrite(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        RunToEnd(bench, [&bench] { bench.commands->Write(vpe::kProductId); });
        if (!WholeTransfer(state, bench, kWriteReport, 95))
            break;
    }
    Report(state, bench, 95);
}

void BM_EditorRead(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bench.window->Doc().SetModified(false);
        RunToEnd(bench, [&bench] { bench.commands->Read(vpe::kProductId); });
        if (!WholeTransfer(state, bench, kReadReport, 94))
            break;
    }
    Report(state, bench, 94);
}

// The command's fixed costs: status window up and down, image built, unit 2 and unit 1
// probed and found missing, the error box answered at once.
void BM_EditorWriteNoBoard(benchmark::State& state)
{
    Bench bench(0, 0);
    bench.boards.remove();
    for (auto _ : state) {
        RunToEnd(bench, [&bench] { bench.commands->Write(vpe::kProductId); });
        if (bench.prompts.errors != 1) {
            state.SkipWithError("the command did not end in one error box");
            break;
        }
        bench.prompts.errors = 0;
    }
}
BENCHMARK(BM_EditorWriteNoBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the reports alone take: the same transfers with no window, no progress, no events.
void BM_BareWrite(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const vpe::ConfigImage image = vpe::DefaultImage();
    for (auto _ : state) {
        if (vpe::WriteDevice(
                *bench.hid, vpe::kProductId, 1, image, [](const std::string&) {}, [] {}) !=
            vpe::DeviceResult::Success) {
            state.SkipWithError("the write failed");
            break;
        }
        if (!WholeTransfer(state, bench, kWriteReport, 95))
            break;
    }
    Report(state, bench, 95);
}

void BM_BareRead(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        vpe::ConfigImage image{};
        if (vpe::ReadDevice(
                *bench.hid, vpe::kProductId, 1, image, [](const std::string&) {}, [] {}) !=
            vpe::DeviceResult::Success) {
            state.SkipWithError("the read failed");
            break;
        }
        if (!WholeTransfer(state, bench, kReadReport, 94))
            break;
    }
    Report(state, bench, 94);
}

// A board as slow as the real one (1000 us a report) with the main window repainting 60
// times a second; then a board without latency and no repaint requests, so that the
// difference to the bare transfer is the editor's own cost per register.
void Latencies(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"latency_us", "repaint_hz"})
        ->Args({1000, 60})
        ->Args({1000, 0})
        ->Args({0, 0})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// One full repaint of the shown main window: what each repaint request costs a transfer.
void BM_MainWindowRepaint(benchmark::State& state)
{
    Bench bench(0, 0);
    for (auto _ : state)
        bench.window->repaint();
}
BENCHMARK(BM_MainWindowRepaint)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BareWrite)->Apply(Latencies);
BENCHMARK(BM_EditorWrite)->Apply(Latencies);
BENCHMARK(BM_BareRead)->Apply(Latencies);
BENCHMARK(BM_EditorRead)->Apply(Latencies);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
