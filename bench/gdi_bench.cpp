// A sprite's transfers cost the same on a small and on a 4K surface, and a
// picture behind a sprite-sized erase costs the same whatever its size.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

namespace {

using gdi::Bitmap;
using Kind = Bitmap::Kind;

// The two transfers of a colour-mode draw of a 30 x 30 sprite.
void BM_SpriteDraw(benchmark::State& state) {
    const LONG surfaceW = static_cast<LONG>(state.range(0));
    const LONG surfaceH = static_cast<LONG>(state.range(1));
    const LONG factor = static_cast<LONG>(state.range(2));
    Bitmap surface = Bitmap::Create(Kind::Color, surfaceW, surfaceH);
    Bitmap image = Bitmap::Create(Kind::Color, 30, 30);
    Bitmap mask = Bitmap::Create(Kind::Monochrome, 30, 30);
    for (LONG y = 0; y < 30; ++y)
        for (LONG x = 0; x < 30; ++x) {
            const bool cat = (x - 15) * (x - 15) + (y - 15) * (y - 15) < 150;
            mask.SetPixel(x, y, cat ? RGB(0, 0, 0) : RGB(255, 255, 255));
            image.SetPixel(x, y, cat ? RGB(200, 200, 200) : RGB(0, 0, 0));
        }
    auto target =
        gdi::DC::ForSurface(&surface, POINT{0, 0}, gdi::Region(RECT{0, 0, surfaceW, surfaceH}));
    auto img = gdi::DC::CreateCompatibleDC(target.get());
    img->SelectObject(&image);
    auto msk = gdi::DC::CreateCompatibleDC(target.get());
    msk->SelectObject(&mask);
    const LONG w = 30 * factor, h = 30 * factor;
    const LONG x = surfaceW / 2 - w / 2, y = surfaceH / 2 - h / 2;
    for (auto _ : state) {
        target->StretchBlt(x, y, w, h, msk.get(), 0, 0, 30, 30, gdi::SRCAND);
        target->StretchBlt(x, y, w, h, img.get(), 0, 0, 30, 30, gdi::SRCPAINT);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_SpriteDraw)
    ->ArgNames({"w", "h", "factor"})
    ->Args({320, 200, 1})
    ->Args({3840, 2160, 1})
    ->Args({320, 200, 3})
    ->Args({3840, 2160, 3});

// A 24-bit picture drawn unscaled behind a 40 x 40 invalid area.
void BM_PictureBehindErase(benchmark::State& state) {
    const int pw = static_cast<int>(state.range(0));
    const int ph = static_cast<int>(state.range(1));
    gdi::BITMAPINFO info{};
    info.bmiHeader.biWidth = pw;
    info.bmiHeader.biHeight = ph;
    info.bmiHeader.biBitCount = 24;
    const size_t stride = (static_cast<size_t>(pw) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bits(stride * static_cast<size_t>(ph));
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<std::uint8_t>(i * 7);
    Bitmap surface = Bitmap::Create(Kind::Color, 800, 600);
    const RECT erase{380, 280, 420, 320};
    auto dc = gdi::DC::ForSurface(&surface, POINT{0, 0}, gdi::Region(erase));
    const int left = 400 - pw / 2, top = 300 - ph / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gdi::StretchDIBits(dc.get(), left, top, pw, ph, 0, 0, pw, ph,
                                                    bits.data(), bits.size(), &info,
                                                    gdi::DIB_RGB_COLORS, gdi::SRCCOPY));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PictureBehindErase)->ArgNames({"w", "h"})->Args({640, 480})->Args({1920, 1080});

}  // namespace
