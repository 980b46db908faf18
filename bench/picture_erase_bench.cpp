// The cat's erase in its window: InvalidateRect and UpdateWindow of a 40 x 40
// rectangle, which runs the window's background erase (grey field, the
// picture drawn and clipped to the rectangle). Compared side by side without
// a picture, with a 640 x 480 and with a 1920 x 1080 picture (24 bits, and
// 8 bits with a colour table): the cost must follow the rectangle, not the
// picture. Run with --benchmark_repetitions=N to get medians.
#include <benchmark/benchmark.h>
#include <QApplication>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/purrl_app.h"
#include "tests/picture/picture_bytes.h"
#include "ui/purrl_view.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kClientW = 800, kClientH = 600;
constexpr LONG kCat = 40;

std::string WritePicture(int w, int h, int bits) {
    const fs::path dir =
        fs::temp_directory_path() / ("purrl-picture-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path p =
        dir / (std::to_string(w) + "x" + std::to_string(h) + "-" + std::to_string(bits) + ".pur");
    // 8 bits get a full colour table, 24 bits direct colours.
    const std::vector<std::uint8_t> bytes = MakePicture(
        PictureSpec{.width = w, .height = h, .bits = static_cast<std::uint16_t>(bits)});
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

// state.range(0): picture width (0: none), range(1): height, range(2): bits.
void BM_CatErase(benchmark::State& state) {
    CPurrlApp app;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    app.m_strBackgroundPicturePath =
        w == 0 ? "" : WritePicture(w, h, static_cast<int>(state.range(2)));
    CPurrlView view(app);
    if (w != 0 && !view.GetPicture()) {
        state.SkipWithError("the picture did not load");
        return;
    }
    view.SetGeometry(RECT{0, 0, kClientW, kClientH}, RECT{0, 0, kClientW, kClientH});
    view.UpdateWindow();

    // The cat runs across the middle of the window, where every picture
    // lies under it, one stride of 12 pixels a tick.
    LONG x = 100;
    for (auto _ : state) {
        const RECT r{x, 280, x + kCat, 280 + kCat};
        view.InvalidateRect(&r, TRUE);
        view.UpdateWindow();
        x += 12;
        if (x + kCat > 700) x = 100;
    }
    benchmark::DoNotOptimize(view.BackingStore().GetPixel(kClientW / 2, kClientH / 2));
    state.SetLabel(w == 0 ? "no picture"
                          : std::to_string(w) + "x" + std::to_string(h) + " " +
                                std::to_string(state.range(2)) + "-bit");
}
BENCHMARK(BM_CatErase)
    ->ArgNames({"w", "h", "bits"})
    ->Args({0, 0, 0})
    ->Args({640, 480, 24})
    ->Args({1920, 1080, 24})
    ->Args({1920, 1080, 8});

}  // namespace

int main(int argc, char** argv) {
    // The window needs the toolkit, never a real display.
    const std::string runtime = "/tmp/purrl-bench-" + std::to_string(getpid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("purrl-picture-bench-" + std::to_string(getpid())),
                   ec);
    rmdir(runtime.c_str());
    return 0;
}
