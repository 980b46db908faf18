// Block transfers: clipping first, then one tight loop per visible rectangle,
// specialised at compile time for the source and destination pixel kinds and
// the raster operation, so that no call or branch is made per pixel.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "platform/gdi/dc_impl.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/raster.h"

namespace gdi {
namespace detail {
namespace {

enum class Rop { Copy, And, Paint, NotCopy };
enum class Src { Mono, Color };

// Colours in stored form: the destination's text and background colours for
// monochrome sources, the source's background colour for monochrome
// destinations.
struct Colors {
    u32 text = 0;
    u32 bk = 0;
    u32 srcBk = 0;
};

template <Src S>
using SrcEl = std::conditional_t<S == Src::Mono, u8, u32>;

template <Src S, Dst D>
inline auto Convert(SrcEl<S> s, const Colors& c) {
    if constexpr (S == Src::Mono && D != Dst::Mono) {
        // 0 -> text colour, 1 -> background colour, without a branch.
        return static_cast<u32>(c.text ^ ((c.text ^ c.bk) & (0u - static_cast<u32>(s))));
    } else if constexpr (S == Src::Color && D == Dst::Mono) {
        return static_cast<u8>(s == c.srcBk ? 1 : 0);
    } else {
        return s;
    }
}

template <Rop R>
inline u32 ApplyColor(u32 d, u32 v) {
    if constexpr (R == Rop::Copy) return v;
    if constexpr (R == Rop::And) return d & v;
    if constexpr (R == Rop::Paint) return d | v;
    if constexpr (R == Rop::NotCopy) return ~v & kRgbMask;
}

template <Rop R>
inline u8 ApplyMono(u8 d, u8 v) {
    if constexpr (R == Rop::Copy) return v;
    if constexpr (R == Rop::And) return d & v;
    if constexpr (R == Rop::Paint) return d | v;
    if constexpr (R == Rop::NotCopy) return v ^ 1;
}

// An overlay pixel is the function bg -> (bg AND keep) XOR set; each raster
// operation composes with it exactly.
template <Rop R>
inline void ApplyOverlay(u32& set, u32& keep, u32 v) {
    if constexpr (R == Rop::Copy) {
        keep = 0;
        set = v;
    } else if constexpr (R == Rop::And) {
        keep &= v;
        set &= v;
    } else if constexpr (R == Rop::Paint) {
        keep &= ~v;
        set |= v;
    } else {
        keep = 0;
        set = ~v & kRgbMask;
    }
}

// Destination row pointers for one row.
struct DstRow {
    u32* color = nullptr;
    u32* keep = nullptr;
    u8* mono = nullptr;
};

// n pixels: d[k] op= convert(src[k]) where src[k] = s[tab[k]] (stretching) or
// s[k] (one to one). Rows never overlap here (an overlapping source is
// copied aside first), which lets the compiler vectorise the loops.
template <Rop R, Dst D, Src S, bool kTable>
void Row(const DstRow& d, const SrcEl<S>* __restrict s, const std::int32_t* __restrict tab, int n,
         const Colors& c) {
    if constexpr (D == Dst::Color) {
        u32* __restrict out = d.color;
        for (int k = 0; k < n; ++k)
            out[k] = ApplyColor<R>(out[k], Convert<S, D>(kTable ? s[tab[k]] : s[k], c));
    } else if constexpr (D == Dst::Mono) {
        u8* __restrict out = d.mono;
        for (int k = 0; k < n; ++k)
            out[k] = ApplyMono<R>(out[k], Convert<S, D>(kTable ? s[tab[k]] : s[k], c));
    } else {
        u32* __restrict set = d.color;
        u32* __restrict keep = d.keep;
        for (int k = 0; k < n; ++k)
            ApplyOverlay<R>(set[k], keep[k], Convert<S, D>(kTable ? s[tab[k]] : s[k], c));
    }
}

DstRow RowOf(Bitmap& b, i64 y, i64 x) {
    DstRow r;
    const LONG yy = static_cast<LONG>(y);
    if (b.GetKind() == Bitmap::Kind::Monochrome) {
        r.mono = b.MonoRow(yy) + x;
    } else if (b.GetKind() == Bitmap::Kind::Overlay) {
        // Parts of an overlay lie within one tile: one run holds the row.
        const Bitmap::OverlayRun run = b.WriteOverlay(static_cast<LONG>(x), yy);
        r.color = run.set;
        r.keep = run.keep;
    } else {
        r.color = b.ColorRow(yy) + x;
    }
    return r;
}

template <Src S>
const SrcEl<S>* SrcRowOf(const Bitmap& b, i64 y) {
    if constexpr (S == Src::Mono)
        return b.MonoRow(static_cast<LONG>(y));
    else
        return b.ColorRow(static_cast<LONG>(y));
}

struct Geometry {
    i64 dx, dy, w, h;    // destination origin and extent, destination bitmap coordinates
    i64 sx, sy, ws, hs;  // source origin and extent, source bitmap coordinates
};

constexpr int kChunk = 512;

// Source columns g.sx + floor(i * ws / w) for cnt destination columns from
// i0, as offsets from the first one (returned).
inline i64 ColumnTable(const Geometry& g, i64 i0, int cnt, std::int32_t* tab) {
    NearestStepper step(i0, g.w, g.ws);
    const i64 first = step.Offset();
    for (int t = 0; t < cnt; ++t, step.Next())
        tab[t] = static_cast<std::int32_t>(step.Offset() - first);
    return g.sx + first;
}

// Draws the part `box` (destination bitmap coordinates, already clipped to
// everything) of the transfer.
template <Rop R, Dst D, Src S>
void DrawBox(Bitmap& dst, const Bitmap& src, const Geometry& g, const Box& box, const Colors& c) {
    const bool oneToOne = g.w == g.ws && g.h == g.hs;
    const bool alias = &dst == &src;
    // Overlapping copies within one bitmap read every source pixel before
    // it is overwritten: rows and chunks run away from the source.
    const bool upward = alias && g.dy > g.sy;
    const bool leftward = alias && g.dx > g.sx;
    const i64 width = box.right - box.left;
    const i64 chunks = (width + kChunk - 1) / kChunk;
    SrcEl<S> buffer[kChunk];
    std::int32_t tab[kChunk];
    // A sprite-wide box needs its column table once, not once a row.
    const bool tableOnce = !oneToOne && chunks == 1;
    const i64 firstColumn =
        tableOnce ? ColumnTable(g, box.left - g.dx, static_cast<int>(width), tab) : 0;
    for (i64 n = 0; n < box.bottom - box.top; ++n) {
        const i64 y = upward ? box.bottom - 1 - n : box.top + n;
        const i64 j = y - g.dy;
        const i64 srcY = g.sy + (oneToOne ? j : j * g.hs / g.h);
        const SrcEl<S>* srow = SrcRowOf<S>(src, srcY);
        for (i64 m = 0; m < chunks; ++m) {
            const i64 k = leftward ? chunks - 1 - m : m;
            const i64 x0 = box.left + k * kChunk;
            const int cnt = static_cast<int>(std::min<i64>(kChunk, box.right - x0));
            const i64 i0 = x0 - g.dx;
            const DstRow d = RowOf(dst, y, x0);
            if (oneToOne) {
                const SrcEl<S>* s = srow + (g.sx + i0);
                if (alias) {
                    for (int q = 0; q < cnt; ++q) buffer[q] = s[q];
                    s = buffer;
                }
                Row<R, D, S, false>(d, s, nullptr, cnt, c);
            } else {
                const i64 base = tableOnce ? firstColumn : ColumnTable(g, i0, cnt, tab);
                if (alias) {
                    for (int q = 0; q < cnt; ++q) buffer[q] = srow[base + tab[q]];
                    Row<R, D, S, false>(d, buffer, nullptr, cnt, c);
                } else {
                    Row<R, D, S, true>(d, srow + base, tab, cnt, c);
                }
            }
        }
    }
}

template <Rop R, Dst D, Src S>
void DrawAll(DC::Impl& dst, const Bitmap& src, const Geometry& g, const Box& visible,
             const Colors& c) {
    ForEachVisible(dst, visible, [&](const Box& part) {
        DrawBox<R, D, S>(*dst.bitmap, src, g, part, c);
        Damage(dst, part);
    });
}

template <Dst D, Src S>
bool ByRop(DWORD rop, DC::Impl& dst, const Bitmap& src, const Geometry& g, const Box& v,
           const Colors& c) {
    switch (rop) {
        case SRCCOPY:
            DrawAll<Rop::Copy, D, S>(dst, src, g, v, c);
            return true;
        case SRCAND:
            DrawAll<Rop::And, D, S>(dst, src, g, v, c);
            return true;
        case SRCPAINT:
            DrawAll<Rop::Paint, D, S>(dst, src, g, v, c);
            return true;
        case NOTSRCCOPY:
            DrawAll<Rop::NotCopy, D, S>(dst, src, g, v, c);
            return true;
        default:
            return false;
    }
}

template <Src S>
bool ByDst(DWORD rop, DC::Impl& dst, const Bitmap& src, const Geometry& g, const Box& v,
           const Colors& c) {
    return ByDstKind(dst.bitmap->GetKind(),
                     [&]<Dst D>() { return ByRop<D, S>(rop, dst, src, g, v, c); });
}

bool KnownRop(DWORD rop) {
    return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT || rop == NOTSRCCOPY;
}

}  // namespace

BOOL Transfer(DC::Impl& dst, COLORREF dstText, COLORREF dstBk, i64 x, i64 y, i64 w, i64 h,
              const DC::Impl& src, COLORREF srcBk, i64 xSrc, i64 ySrc, i64 wSrc, i64 hSrc,
              DWORD rop) {
    if (!KnownRop(rop)) return FALSE;
    if (!dst.bitmap || dst.bitmap->IsEmpty() || !src.bitmap || src.bitmap->IsEmpty()) return FALSE;
    const Bitmap& sb = *src.bitmap;
    if (sb.GetKind() == Bitmap::Kind::Overlay) return FALSE;
    if (w <= 0 || h <= 0 || wSrc <= 0 || hSrc <= 0) return TRUE;  // nothing to draw

    const Geometry g{x + dst.origin.x,    y + dst.origin.y,    w,    h,
                     xSrc + src.origin.x, ySrc + src.origin.y, wSrc, hSrc};
    // Only destination pixels whose source pixel exists are drawn.
    const i64 iLo = FirstAtLeast(-g.sx, w, wSrc);
    const i64 iHi = FirstAtLeast(i64{sb.Width()} - g.sx, w, wSrc);
    const i64 jLo = FirstAtLeast(-g.sy, h, hSrc);
    const i64 jHi = FirstAtLeast(i64{sb.Height()} - g.sy, h, hSrc);
    const Box visible{g.dx + iLo, g.dy + jLo, g.dx + iHi, g.dy + jHi};
    if (visible.Empty()) return TRUE;

    Colors c;
    c.text = SwapRB(dstText) & kRgbMask;
    c.bk = SwapRB(dstBk) & kRgbMask;
    c.srcBk = SwapRB(srcBk) & kRgbMask;
    const bool ok = sb.GetKind() == Bitmap::Kind::Monochrome
                        ? ByDst<Src::Mono>(rop, dst, sb, g, visible, c)
                        : ByDst<Src::Color>(rop, dst, sb, g, visible, c);
    return ok ? TRUE : FALSE;
}

}  // namespace detail
}  // namespace gdi
