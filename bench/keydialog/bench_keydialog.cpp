// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QWindow>

#include <chrono>
#include <memory>

#include "keydialog/key_selection_dialog.h"

using namespace vpe;  // NOLINT(google-build-using-namespace)

namespace {

// Notes the dialog's first paint, which comes after it is shown and laid out.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool WaitUntilPainted(const KeySelectionDialog& dialog, const PaintWatch& watch)
{
    QElapsedTimer deadline;
    deadline.start();
    while (!(watch.painted && dialog.windowHandle() && dialog.windowHandle()->isExposed())) {
        if (deadline.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// One iteration is one opening, from the request (construct + show) to the first paint.
void BM_OpenKeyDialog(benchmark::State& state)
{
    for (auto _ : state) {
        PaintWatch watch;
        const auto start = std::chrono::steady_clock::now();
        auto dialog = std::make_unique<KeySelectionDialog>();
        dialog->installEventFilter(&watch);
        dialog->show();
        const bool shown = WaitUntilPainted(*dialog, watch);
        const auto stop = std::chrono::steady_clock::now();
        if (!shown) {
            state.SkipWithError("the dialog was never painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        dialog->close();
        dialog.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OpenKeyDialog)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Construction alone: 109 keys, their captions and fonts, the window geometry.
void BM_ConstructKeyDialog(benchmark::State& state)
{
    for (auto _ : state) {
        KeySelectionDialog dialog;
        benchmark::DoNotOptimize(dialog.KeyDialogResult());
    }
}
BENCHMARK(BM_ConstructKeyDialog)->Unit(benchmark::kMillisecond);

// A size change and what follows it: every key placed, its font resized, the window repainted.
void BM_ResizeKeyDialog(benchmark::State& state)
{
    KeySelectionDialog dialog;
    dialog.show();  // hidden widgets defer their resize events
    QCoreApplication::processEvents();
    const QSize sizes[] = {dialog.size(), dialog.size() - QSize(27, 8)};
    const QPushButton* letterA = dialog.Key(59);
    int which = 0;
    for (auto _ : state) {
        which ^= 1;
        const double before = letterA->font().pointSizeF();
        dialog.setFixedSize(sizes[which]);
        QCoreApplication::processEvents();
        if (letterA->font().pointSizeF() == before) {
            state.SkipWithError("the size change did not run the layout");
            break;
        }
    }
}
BENCHMARK(BM_ResizeKeyDialog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
