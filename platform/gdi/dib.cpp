#include "platform/gdi/dib.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/dc_impl.h"
#include "platform/gdi/pixels.h"

namespace gdi {
namespace detail {
namespace {

using i64 = std::int64_t;
using u32 = std::uint32_t;
using u8 = std::uint8_t;

enum class Dst { Mono, Color, Overlay };

// Five bits of a 5-5-5 pixel widened so that full intensity stays full.
constexpr u32 Widen5(u32 v) {
    return (v << 3) | (v >> 2);
}

// One source pixel of a row, as a stored 0x00RRGGBB word.
template <int kBpp>
inline u32 Decode(const u8* row, i64 x, const u32* table) {
    if constexpr (kBpp == 1) return table[(row[x >> 3] >> (7 - (x & 7))) & 1];
    if constexpr (kBpp == 4) return table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
    if constexpr (kBpp == 8) return table[row[x]];
    if constexpr (kBpp == 16) {
        const u32 w = u32{row[2 * x]} | (u32{row[2 * x + 1]} << 8);
        return (Widen5((w >> 10) & 31) << 16) | (Widen5((w >> 5) & 31) << 8) | Widen5(w & 31);
    }
    if constexpr (kBpp == 24)
        return (u32{row[3 * x + 2]} << 16) | (u32{row[3 * x + 1]} << 8) | row[3 * x];
    if constexpr (kBpp == 32)
        return (u32{row[4 * x + 2]} << 16) | (u32{row[4 * x + 1]} << 8) | row[4 * x];
}

struct Job {
    DC::Impl* dc;
    const u8* bits;
    i64 stride;
    bool bottomUp;
    i64 dx, dy, w, h;        // destination, bitmap coordinates
    i64 xSrc, ySrc, ws, hs;  // source rectangle
    const u32* table;
    u32 bk;  // monochrome destinations: the colour that becomes 1
};

template <int kBpp, Dst D>
void Draw(const Job& job, const Box& visible) {
    ForEachVisible(*job.dc, visible, [&](const Box& part) {
        Bitmap& bmp = *job.dc->bitmap;
        for (i64 y = part.top; y < part.bottom; ++y) {
            const i64 t = (y - job.dy) * job.hs / job.h;
            const i64 storageRow = job.bottomUp ? job.ySrc + job.hs - 1 - t : job.ySrc + t;
            const u8* row = job.bits + storageRow * job.stride;
            const LONG yy = static_cast<LONG>(y);
            u32* color = nullptr;
            u32* keep = nullptr;
            u8* mono = nullptr;
            if constexpr (D == Dst::Mono) mono = bmp.MonoRow(yy);
            if constexpr (D != Dst::Mono) color = bmp.ColorRow(yy);
            if constexpr (D == Dst::Overlay) keep = const_cast<u32*>(bmp.KeepRow(yy));
            if (job.ws == job.w) {
                // Unscaled (the background picture): one source pixel per
                // destination pixel, a loop simple enough to vectorise.
                const u8* src = row;
                const i64 first = job.xSrc + (part.left - job.dx);
                i64 x = part.left, sx = first;
                if constexpr ((kBpp == 24 || kBpp == 32) && D == Dst::Color) {
                    // Blue, green, red in memory are 0x..RRGGBB read as one
                    // little-endian word: one load a pixel. The last pixel
                    // of the span keeps the byte path, so no read passes the
                    // end of the row it is in.
                    for (; x + 1 < part.right; ++x, ++sx) {
                        u32 w;
                        std::memcpy(&w, src + sx * (kBpp / 8), sizeof w);
                        color[x] = w & 0x00FFFFFFu;
                    }
                }
                for (; x < part.right; ++x, ++sx) {
                    const u32 v = Decode<kBpp>(src, sx, job.table);
                    if constexpr (D == Dst::Mono) mono[x] = v == job.bk ? 1 : 0;
                    if constexpr (D != Dst::Mono) color[x] = v;
                    if constexpr (D == Dst::Overlay) keep[x] = 0;
                }
                continue;
            }
            // Source column xSrc + floor(i * ws / w), stepped exactly.
            const i64 i0 = part.left - job.dx;
            const i64 start = i0 * job.ws;
            i64 q = start / job.w, rem = start % job.w;
            const i64 qStep = job.ws / job.w, rStep = job.ws % job.w;
            for (i64 x = part.left; x < part.right; ++x) {
                const u32 v = Decode<kBpp>(row, job.xSrc + q, job.table);
                if constexpr (D == Dst::Mono) mono[x] = v == job.bk ? 1 : 0;
                if constexpr (D != Dst::Mono) color[x] = v;
                if constexpr (D == Dst::Overlay) keep[x] = 0;
                q += qStep;
                rem += rStep;
                if (rem >= job.w) {
                    rem -= job.w;
                    ++q;
                }
            }
        }
        Damage(*job.dc, part);
    });
}

template <int kBpp>
void ByDst(const Job& job, const Box& visible) {
    switch (job.dc->bitmap->GetKind()) {
        case Bitmap::Kind::Monochrome:
            Draw<kBpp, Dst::Mono>(job, visible);
            break;
        case Bitmap::Kind::Color:
            Draw<kBpp, Dst::Color>(job, visible);
            break;
        case Bitmap::Kind::Overlay:
            Draw<kBpp, Dst::Overlay>(job, visible);
            break;
    }
}

}  // namespace
}  // namespace detail

int StretchDIBits(DC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, std::size_t bitsSize,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
    using detail::i64;
    using detail::u32;
    using detail::u8;
    if (!dc || !bits || !info || usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    DC::Impl& d = DcAccess::Of(*dc);
    if (!d.bitmap || d.bitmap->IsEmpty()) return 0;

    // Read as bytes: the block may be any buffer laid out as an info block.
    BITMAPINFOHEADER h;
    std::memcpy(static_cast<void*>(&h), info, sizeof h);
    const unsigned bpp = h.biBitCount;
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB)
        return 0;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;

    const i64 width = h.biWidth;
    const bool bottomUp = h.biHeight > 0;
    const i64 height = bottomUp ? i64{h.biHeight} : -i64{h.biHeight};
    const i64 stride = (width * bpp + 31) / 32 * 4;
    // Rows the block holds completely, counted in storage order.
    const i64 rows =
        std::min<i64>(height, static_cast<i64>(bitsSize / static_cast<size_t>(stride)));

    // The source rectangle's rows t in [0, srcHeight) that exist.
    const i64 hs = srcHeight, ws = srcWidth;
    i64 tLo, tHi;  // inclusive
    if (bottomUp) {
        tLo = std::max<i64>(0, i64{ySrc} + hs - rows);
        tHi = std::min<i64>(hs - 1, i64{ySrc} + hs - 1);
    } else {
        tLo = std::max<i64>(0, -i64{ySrc});
        tHi = std::min<i64>(hs - 1, rows - 1 - ySrc);
    }
    if (tHi < tLo) return 0;
    const int lines = static_cast<int>(tHi - tLo + 1);

    detail::u32 table[256] = {};
    if (bpp <= 8) {
        const u32 full = 1u << bpp;
        const u32 n = h.biClrUsed == 0 ? full : std::min<u32>(h.biClrUsed, 256);
        const auto* q = reinterpret_cast<const u8*>(info) + sizeof(BITMAPINFOHEADER);
        for (u32 i = 0; i < n; ++i)
            table[i] = (u32{q[4 * i + 2]} << 16) | (u32{q[4 * i + 1]} << 8) | q[4 * i];
    }

    detail::Job job{&d,
                    static_cast<const u8*>(bits),
                    stride,
                    bottomUp,
                    i64{xDest} + d.origin.x,
                    i64{yDest} + d.origin.y,
                    destWidth,
                    destHeight,
                    xSrc,
                    ySrc,
                    ws,
                    hs,
                    table,
                    detail::SwapRB(dc->GetBkColor()) & detail::kRgbMask};
    const i64 iLo = detail::FirstAtLeast(-i64{xSrc}, destWidth, ws);
    const i64 iHi = detail::FirstAtLeast(width - xSrc, destWidth, ws);
    const i64 jLo = detail::FirstAtLeast(tLo, destHeight, hs);
    const i64 jHi = detail::FirstAtLeast(tHi + 1, destHeight, hs);
    const detail::Box visible{job.dx + iLo, job.dy + jLo, job.dx + iHi, job.dy + jHi};
    if (!visible.Empty()) {
        switch (bpp) {
            case 1:
                detail::ByDst<1>(job, visible);
                break;
            case 4:
                detail::ByDst<4>(job, visible);
                break;
            case 8:
                detail::ByDst<8>(job, visible);
                break;
            case 16:
                detail::ByDst<16>(job, visible);
                break;
            case 24:
                detail::ByDst<24>(job, visible);
                break;
            default:
                detail::ByDst<32>(job, visible);
                break;
        }
    }
    return lines;
}

}  // namespace gdi
