// A sprite's transfers cost the same on a small and on a 4K surface, and a
// picture behind a sprite-sized erase costs the same whatever its size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "dib_writer.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

namespace {

using gdi::Bitmap;
using Kind = Bitmap::Kind;

// A round sprite of n x n pixels, the disc of squared radius r2 about its
// middle: the colour image (light grey on black) and its mask (black where
// the sprite is).
struct Sprite {
    Bitmap image;
    Bitmap mask;
};
Sprite RoundSprite(LONG n, LONG r2) {
    Sprite s{Bitmap::Create(Kind::Color, n, n), Bitmap::Create(Kind::Monochrome, n, n)};
    for (LONG y = 0; y < n; ++y)
        for (LONG x = 0; x < n; ++x) {
            const bool in = (x - n / 2) * (x - n / 2) + (y - n / 2) * (y - n / 2) < r2;
            s.mask.SetPixel(x, y, in ? RGB(0, 0, 0) : RGB(255, 255, 255));
            s.image.SetPixel(x, y, in ? RGB(200, 200, 200) : RGB(0, 0, 0));
        }
    return s;
}

// The two transfers of a colour-mode draw of a 30 x 30 sprite.
void BM_SpriteDraw(benchmark::State& state) {
    const LONG surfaceW = static_cast<LONG>(state.range(0));
    const LONG surfaceH = static_cast<LONG>(state.range(1));
    const LONG factor = static_cast<LONG>(state.range(2));
    Bitmap surface = Bitmap::Create(Kind::Color, surfaceW, surfaceH);
    auto [image, mask] = RoundSprite(30, 150);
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

// The desktop overlay while a cat runs across the whole screen: the old
// image cleared, the new one masked on, as in desktop mode. The overlay's
// memory ("held_KB", most at any step) must not grow with the screen.
void BM_DesktopOverlayChase(benchmark::State& state) {
    const LONG sw = static_cast<LONG>(state.range(0));
    const LONG sh = static_cast<LONG>(state.range(1));
    const LONG factor = static_cast<LONG>(state.range(2));
    Bitmap overlay = Bitmap::Create(Kind::Overlay, sw, sh);
    auto [image, mask] = RoundSprite(32, 200);
    auto target = gdi::DC::ForSurface(&overlay, POINT{0, 0}, gdi::Region(RECT{0, 0, sw, sh}));
    auto img = gdi::DC::CreateCompatibleDC(target.get());
    img->SelectObject(&image);
    auto msk = gdi::DC::CreateCompatibleDC(target.get());
    msk->SelectObject(&mask);
    const LONG size = 32 * factor;
    LONG x = 0, y = 0, step = 0;
    size_t most = 0;
    for (auto _ : state) {
        target->ClearToTransparent(RECT{x, y, x + size, y + size});
        // A diagonal run that wraps: every part of the screen in turn.
        ++step;
        x = (step * 16 * factor) % (sw - size);
        y = (step * 9 * factor) % (sh - size);
        target->StretchBlt(x, y, size, size, msk.get(), 0, 0, 32, 32, gdi::SRCAND);
        target->StretchBlt(x, y, size, size, img.get(), 0, 0, 32, 32, gdi::SRCPAINT);
        most = std::max(most, overlay.OverlayTiles());
    }
    const double tileBytes = 2.0 * 4 * Bitmap::kOverlayTile * Bitmap::kOverlayTile;
    const double table = 8.0 * ((sw + 63) / 64) * ((sh + 63) / 64);
    state.counters["held_KB"] = (most * tileBytes + table) / 1024;
}
BENCHMARK(BM_DesktopOverlayChase)
    ->ArgNames({"w", "h", "factor"})
    ->Args({1280, 800, 1})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Args({7680, 4320, 1})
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

// An 8-bit run-length picture behind the same erase: decoded from its stream
// on every call (range(2) 0), or from its expansion made once (1), beside
// the same picture stored as plain rows (2).
void BM_RunsBehindErase(benchmark::State& state) {
    const int pw = static_cast<int>(state.range(0));
    const int ph = static_cast<int>(state.range(1));
    const int how = static_cast<int>(state.range(2));
    const dibwrite::PixelAt index = [](int x, int y) {
        return static_cast<std::uint32_t>(((x * 7 + y * 3) % 29 < 3) ? 200 : (y / 24) % 12 * 20);
    };
    gdi::BITMAPINFO info{};
    info.bmiHeader.biWidth = pw;
    info.bmiHeader.biHeight = ph;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = how == 2 ? gdi::BI_RGB : gdi::BI_RLE8;
    for (int i = 0; i < 256; ++i)
        info.bmiColors[i] = gdi::RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, 0};
    const std::vector<std::uint8_t> bits =
        how == 2 ? dibwrite::PackRows(pw, ph, 8, index) : dibwrite::EncodeRle8(pw, ph, index);
    const gdi::RlePicture expanded = gdi::RlePicture::Expand(&info, bits.data(), bits.size());
    Bitmap surface = Bitmap::Create(Kind::Color, 800, 600);
    const RECT erase{380, 280, 420, 320};
    auto dc = gdi::DC::ForSurface(&surface, POINT{0, 0}, gdi::Region(erase));
    const int left = 400 - pw / 2, top = 300 - ph / 2;
    for (auto _ : state) {
        if (how == 1)
            benchmark::DoNotOptimize(gdi::StretchDIBits(dc.get(), left, top, pw, ph, 0, 0, pw, ph,
                                                        expanded, gdi::DIB_RGB_COLORS,
                                                        gdi::SRCCOPY));
        else
            benchmark::DoNotOptimize(gdi::StretchDIBits(dc.get(), left, top, pw, ph, 0, 0, pw, ph,
                                                        bits.data(), bits.size(), &info,
                                                        gdi::DIB_RGB_COLORS, gdi::SRCCOPY));
        benchmark::ClobberMemory();
    }
    const char* labels[] = {"stream", "expanded", "plain rows"};
    state.SetLabel(labels[how]);
}
BENCHMARK(BM_RunsBehindErase)
    ->ArgNames({"w", "h", "form"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2});

}  // namespace
