// The cat's erase in its window: InvalidateRect and UpdateWindow of a 40 x 40
// rectangle, which runs the window's background erase (grey field, the
// picture drawn and clipped to the rectangle). Compared side by side without
// a picture, with a 640 x 480 and with 1920 x 1080 pictures (24 bits, 8 bits
// with a colour table plain and run-length encoded, 32 bits plain and as bit
// fields): the cost must follow the rectangle, not the picture or its form. Run with
// --benchmark_repetitions=N to get medians.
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
#include "dib_writer.h"
#include "ui/purrl_view.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kClientW = 800, kClientH = 600;
constexpr LONG kCat = 40;

enum Form { kPlain = 0, kRuns = 1, kBitFields = 3 };

// Pixel (x, y) of the test picture: bands of a few colours with some detail,
// as a drawn picture has, so that a run-length stream has runs of many
// lengths and absolute runs too.
std::uint32_t Index(int x, int y) {
    const int band = (y / 24 + x / 160) % 12;
    return static_cast<std::uint32_t>(((x * 7 + y * 3) % 29 < 3) ? 200 + (x + y) % 40 : band * 20);
}

std::string WritePicture(int w, int h, int bits, int form) {
    const fs::path dir =
        fs::temp_directory_path() / ("purrl-picture-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path p = dir / (std::to_string(w) + "x" + std::to_string(h) + "-" +
                              std::to_string(bits) + "-" + std::to_string(form) + ".pur");
    dibwrite::Dib d;
    d.header.width = w;
    d.header.height = h;
    d.header.bitCount = static_cast<std::uint16_t>(bits);
    d.header.compression = static_cast<std::uint32_t>(form);
    if (bits == 8)  // a full grey colour table
        for (std::uint32_t i = 0; i < 256; ++i) d.table.push_back(i * 0x010101u);
    if (form == kBitFields) d.table = {0x00FF0000, 0x0000FF00, 0x000000FF};
    const dibwrite::PixelAt colour = [](int x, int y) { return Index(x, y) * 0x010203u; };
    if (form == kRuns)
        d.pixels = dibwrite::EncodeRle8(w, h, Index);
    else
        d.pixels = dibwrite::PackRows(w, h, bits, bits == 8 ? dibwrite::PixelAt(Index) : colour);
    d.header.sizeImage = static_cast<std::uint32_t>(d.pixels.size());
    const std::vector<std::uint8_t> bytes = dibwrite::PictureFile("bench", d);
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

// state.range(0): picture width (0: none), range(1): height, range(2): bits,
// range(3): compression (0 plain rows, 1 8-bit runs, 3 bit fields).
void BM_CatErase(benchmark::State& state) {
    CPurrlApp app;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    app.m_strBackgroundPicturePath = w == 0 ? ""
                                            : WritePicture(w, h, static_cast<int>(state.range(2)),
                                                           static_cast<int>(state.range(3)));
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
    const char* forms[] = {"", " runs", "", " bit fields"};
    state.SetLabel(w == 0 ? "no picture"
                          : std::to_string(w) + "x" + std::to_string(h) + " " +
                                std::to_string(state.range(2)) + "-bit" + forms[state.range(3)]);
}
BENCHMARK(BM_CatErase)
    ->ArgNames({"w", "h", "bits", "form"})
    ->Args({0, 0, 0, kPlain})
    ->Args({640, 480, 24, kPlain})
    ->Args({1920, 1080, 24, kPlain})
    ->Args({1920, 1080, 8, kPlain})
    ->Args({1920, 1080, 8, kRuns})
    ->Args({1920, 1080, 32, kPlain})
    ->Args({1920, 1080, 32, kBitFields});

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
