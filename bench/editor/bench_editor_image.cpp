// SPDX-License-Identifier: MIT
// ApplyConfigImage and BuildConfigImage on the shown main window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <memory>
#include <optional>

#include "core/config_image.h"
#include "device/units.h"
#include "editor/app/editor.h"
#include "bench/editor/silent_prompts.h"

using namespace vpe::editor;  // NOLINT(google-build-using-namespace)

namespace {

class NoBoard final : public vpe::HidLibrary {
public:
    std::int32_t Open(std::int32_t, DeviceHandle&, int) override { return 0; }
    std::int32_t Exchange(DeviceHandle&, const vpe::Report&, std::span<std::uint8_t>) override { return 0; }
    void Close(DeviceHandle&) override {}
    std::optional<std::int32_t> LastError() override { return std::nullopt; }
};

// The editor with its main window shown.
struct Shown {
    SilentPrompts prompts;
    NoBoard hid;
    Editor editor{prompts, hid};
    MainWindow& window = editor.Window();
    Shown()
    {
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();
    }
};

// Every entry with a key and modifiers; `flip` gives a second image that differs everywhere.
vpe::ConfigImage FullImage(bool flip)
{
    vpe::ConfigImage image = vpe::DefaultImage();
    for (int e = 0; e < vpe::kEntryCount; ++e) {
        const bool input = e < vpe::kInputCount;
        const int flags = flip ? (input ? 0 : 7) : (input ? 8 + e % 8 : 8 + e % 8);
        image[vpe::FlagsOffset(e)] = static_cast<std::uint8_t>(flags);
        image[vpe::KeyOffset(e)] = static_cast<std::uint8_t>(flip ? 4 + e : 30 + e);
    }
    image[vpe::kOptionsOffset] = flip ? 31 : 0;
    return image;
}

// Made in main and gone before the application object is.
Shown* shared = nullptr;

Shown& Shared() { return *shared; }

// The same image again: nothing changes state, so this is the conversion work alone.
void BM_ApplyBuildSameImage(benchmark::State& state)
{
    Shown& e = Shared();
    const vpe::ConfigImage image = FullImage(false);
    e.window.Doc().Replace(image);
    for (auto _ : state) {
        e.window.Doc().Replace(image);
        benchmark::DoNotOptimize(e.window.Doc().Image());
    }
}
BENCHMARK(BM_ApplyBuildSameImage)->Unit(benchmark::kMicrosecond);

// Two full images in turn: every box, every key and every option changes, the AUX area is
// shown and hidden once per pair, and laid out each time it is shown.
void BM_ApplyBuildAlternating(benchmark::State& state)
{
    Shown& e = Shared();
    const vpe::ConfigImage images[] = {FullImage(false), FullImage(true)};
    int which = 0;
    for (auto _ : state) {
        e.window.Doc().Replace(images[which]);
        benchmark::DoNotOptimize(e.window.Doc().Image());
        which ^= 1;
    }
}
BENCHMARK(BM_ApplyBuildAlternating)->Unit(benchmark::kMicrosecond);

// Two full images in turn that share their options: every row changes, the AUX area stays.
void BM_ApplyBuildAlternatingRows(benchmark::State& state)
{
    Shown& e = Shared();
    vpe::ConfigImage images[] = {FullImage(false), FullImage(true)};
    images[0][vpe::kOptionsOffset] = images[1][vpe::kOptionsOffset] = static_cast<std::uint8_t>(state.range(0));
    int which = 0;
    for (auto _ : state) {
        e.window.Doc().Replace(images[which]);
        benchmark::DoNotOptimize(e.window.Doc().Image());
        which ^= 1;
    }
}
BENCHMARK(BM_ApplyBuildAlternatingRows)->Arg(0)->Arg(31)->Unit(benchmark::kMicrosecond);

void BM_BuildConfigImage(benchmark::State& state)
{
    Shown& e = Shared();
    e.window.Doc().Replace(FullImage(true));
    for (auto _ : state)
        benchmark::DoNotOptimize(e.window.Doc().Image());
}
BENCHMARK(BM_BuildConfigImage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto shown = std::make_unique<Shown>();
    shared = shown.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
