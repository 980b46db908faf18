#include "platform/gdi/dib.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <new>

#include "platform/gdi/dc_impl.h"
#include "platform/gdi/pixels.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/rle.h"

namespace gdi {

namespace detail {
namespace {

// How the pixels of a row are stored. Run-length pictures are drawn from
// their expansion into 8-bit rows.
// Bit fields with every mask contiguous (the usual layouts) take a loop of
// shifts that vectorises; scattered masks gather their bits one by one.
enum class Fmt { P1, P4, P8, Rgb16, Rgb24, Rgb32, Fields16, Fields32, Scattered16, Scattered32 };

// One colour channel of a bit-field pixel: the bits under its mask, read as
// a number and widened to 8 bits by repeating them (or cut to their top 8).
struct Channel {
    u32 mask = 0;
    int shift = 0;
    bool contiguous = true;
    u32 repeat = 0;  // the number times this repeats its bits ...
    int drop = 0;    // ... and this many low bits go, leaving 8
};

Channel MakeChannel(u32 mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;  // repeat 0: the channel is 0
    const int width = std::popcount(mask);
    c.shift = std::countr_zero(mask);
    c.contiguous = std::popcount(mask >> c.shift) == std::countr_one(mask >> c.shift);
    if (width >= 8) {
        c.repeat = 1;
        c.drop = width - 8;
    } else {
        const int copies = (8 + width - 1) / width;
        for (int k = 0; k < copies; ++k) c.repeat |= 1u << (k * width);
        c.drop = copies * width - 8;
    }
    return c;
}

// The bits of p under a scattered mask, packed from the lowest.
inline u32 Gather(u32 p, u32 mask) {
    u32 v = 0, bit = 1;
    for (u32 m = mask; m; m &= m - 1, bit <<= 1)
        if (p & m & (0u - m)) v |= bit;
    return v;
}

// Below 8 bits the product has at most 14 bits; from 8 bits on the factor
// is 1: 32-bit arithmetic suffices.
template <bool kScattered>
inline u32 Widen(const Channel& c, u32 p) {
    const u32 v = kScattered ? Gather(p, c.mask) : (p & c.mask) >> c.shift;
    return (v * c.repeat) >> c.drop;
}

// Five bits of a 5-5-5 pixel widened so that full intensity stays full.
constexpr u32 Widen5(u32 v) {
    return (v << 3) | (v >> 2);
}

// The pixels to draw from, as drawing sees them.
struct Source {
    Fmt fmt = Fmt::P8;
    const u8* bits = nullptr;  // storage row firstRow
    i64 stride = 0;
    i64 firstRow = 0;  // storage row of the first row in `bits`
    bool bottomUp = true;
    const u32* table = nullptr;
    Channel red, green, blue;
    const u8* set = nullptr;  // laid out as `bits`, 1 where drawn; null: all
};

// One source pixel of a row, as a stored 0x00RRGGBB word.
template <Fmt F>
inline u32 Decode(const u8* row, i64 x, const Source& s) {
    if constexpr (F == Fmt::P1) return s.table[(row[x >> 3] >> (7 - (x & 7))) & 1];
    if constexpr (F == Fmt::P4) return s.table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
    if constexpr (F == Fmt::P8) return s.table[row[x]];
    if constexpr (F == Fmt::Rgb16) {
        const u32 w = u32{row[2 * x]} | (u32{row[2 * x + 1]} << 8);
        return (Widen5((w >> 10) & 31) << 16) | (Widen5((w >> 5) & 31) << 8) | Widen5(w & 31);
    }
    if constexpr (F == Fmt::Rgb24)
        return (u32{row[3 * x + 2]} << 16) | (u32{row[3 * x + 1]} << 8) | row[3 * x];
    if constexpr (F == Fmt::Rgb32)
        return (u32{row[4 * x + 2]} << 16) | (u32{row[4 * x + 1]} << 8) | row[4 * x];
    if constexpr (F == Fmt::Fields16 || F == Fmt::Fields32 || F == Fmt::Scattered16 ||
                  F == Fmt::Scattered32) {
        constexpr bool kWide = F == Fmt::Fields32 || F == Fmt::Scattered32;
        constexpr bool kScattered = F == Fmt::Scattered16 || F == Fmt::Scattered32;
        u32 w;
        if constexpr (kWide) {
            std::memcpy(&w, row + 4 * x, sizeof w);
        } else {
            w = u32{row[2 * x]} | (u32{row[2 * x + 1]} << 8);
        }
        return (Widen<kScattered>(s.red, w) << 16) | (Widen<kScattered>(s.green, w) << 8) |
               Widen<kScattered>(s.blue, w);
    }
}

struct Job {
    DC::Impl* dc;
    const Source* src;
    i64 dx, dy, w, h;        // destination, bitmap coordinates
    i64 xSrc, ySrc, ws, hs;  // source rectangle (xSrc: column in `src`)
    u32 bk;                  // monochrome destinations: the colour that becomes 1
};

template <Fmt F, Dst D, bool kMasked>
void Draw(const Job& job, const Box& visible) {
    // A copy of its own, so that the masks are known not to change with the
    // pixels written and stay in registers.
    const Source s = *job.src;
    ForEachVisible(*job.dc, visible, [&](const Box& part) {
        Bitmap& bmp = *job.dc->bitmap;
        for (i64 y = part.top; y < part.bottom; ++y) {
            const i64 t = (y - job.dy) * job.hs / job.h;
            const i64 storageRow = s.bottomUp ? job.ySrc + job.hs - 1 - t : job.ySrc + t;
            const i64 at = (storageRow - s.firstRow) * s.stride;
            const u8* row = s.bits + at;
            const u8* set = kMasked ? s.set + at : nullptr;
            const LONG yy = static_cast<LONG>(y);
            // Row storage from the part's left edge (an overlay part lies
            // within one tile, so one run holds it).
            u32* color = nullptr;
            u32* keep = nullptr;
            u8* mono = nullptr;
            if constexpr (D == Dst::Mono) mono = bmp.MonoRow(yy) + part.left;
            if constexpr (D == Dst::Color) color = bmp.ColorRow(yy) + part.left;
            if constexpr (D == Dst::Overlay) {
                const Bitmap::OverlayRun run = bmp.WriteOverlay(static_cast<LONG>(part.left), yy);
                color = run.set;
                keep = run.keep;
            }
            const auto put = [&](i64 x, i64 sx) {
                if constexpr (kMasked)
                    if (!set[sx]) return;
                const u32 v = Decode<F>(row, sx, s);
                const i64 at = x - part.left;
                if constexpr (D == Dst::Mono) mono[at] = v == job.bk ? 1 : 0;
                if constexpr (D != Dst::Mono) color[at] = v;
                if constexpr (D == Dst::Overlay) keep[at] = 0;
            };
            if (job.ws == job.w) {
                // Unscaled (the background picture): one source pixel per
                // destination pixel, a loop simple enough to vectorise.
                i64 x = part.left, sx = job.xSrc + (part.left - job.dx);
                if constexpr ((F == Fmt::Rgb24 || F == Fmt::Rgb32) && D == Dst::Color) {
                    // Blue, green, red in memory are 0x..RRGGBB read as one
                    // little-endian word: one load a pixel. The last pixel
                    // of the span keeps the byte path, so no read passes the
                    // end of the row it is in.
                    constexpr int kBytes = F == Fmt::Rgb24 ? 3 : 4;
                    for (; x + 1 < part.right; ++x, ++sx) {
                        u32 w;
                        std::memcpy(&w, row + sx * kBytes, sizeof w);
                        color[x - part.left] = w & kRgbMask;
                    }
                }
                if constexpr ((F == Fmt::Fields16 || F == Fmt::Fields32) && D == Dst::Color) {
                    // Contiguous masks: the same shifts and factors for every
                    // pixel, held in locals so the loop vectorises.
                    const u32 rm = s.red.mask, gm = s.green.mask, bm = s.blue.mask;
                    const u32 rs = s.red.shift, gs = s.green.shift, bs = s.blue.shift;
                    const u32 rr = s.red.repeat, gr = s.green.repeat, br = s.blue.repeat;
                    const u32 rd = s.red.drop, gd = s.green.drop, bd = s.blue.drop;
                    for (; x < part.right; ++x, ++sx) {
                        u32 w;
                        if constexpr (F == Fmt::Fields32) {
                            std::memcpy(&w, row + 4 * sx, sizeof w);
                        } else {
                            std::uint16_t h16;
                            std::memcpy(&h16, row + 2 * sx, sizeof h16);
                            w = h16;
                        }
                        color[x - part.left] = ((((w & rm) >> rs) * rr >> rd) << 16) |
                                               ((((w & gm) >> gs) * gr >> gd) << 8) |
                                               (((w & bm) >> bs) * br >> bd);
                    }
                }
                for (; x < part.right; ++x, ++sx) put(x, sx);
                continue;
            }
            NearestStepper step(part.left - job.dx, job.w, job.ws);
            for (i64 x = part.left; x < part.right; ++x, step.Next())
                put(x, job.xSrc + step.Offset());
        }
        Damage(*job.dc, part);
    });
}

template <Fmt F, bool kMasked = false>
void ByDst(const Job& job, const Box& visible) {
    ByDstKind(job.dc->bitmap->GetKind(), [&]<Dst D>() { Draw<F, D, kMasked>(job, visible); });
}

void DrawSource(const Job& job, const Box& visible) {
    if (job.src->set) {
        ByDst<Fmt::P8, true>(job, visible);  // run-length pictures only
        return;
    }
    // One loop for each format, in the order of Fmt.
    using Loop = void (*)(const Job&, const Box&);
    static constexpr Loop kLoops[] = {&ByDst<Fmt::P1>,          &ByDst<Fmt::P4>,
                                      &ByDst<Fmt::P8>,          &ByDst<Fmt::Rgb16>,
                                      &ByDst<Fmt::Rgb24>,       &ByDst<Fmt::Rgb32>,
                                      &ByDst<Fmt::Fields16>,    &ByDst<Fmt::Fields32>,
                                      &ByDst<Fmt::Scattered16>, &ByDst<Fmt::Scattered32>};
    static_assert(std::size(kLoops) == static_cast<std::size_t>(Fmt::Scattered32) + 1);
    kLoops[static_cast<std::size_t>(job.src->fmt)](job, visible);
}

// What a header says about drawing its picture.
struct Layout {
    i64 width = 0, height = 0;  // height positive
    bool bottomUp = true;
    unsigned bpp = 0;
    DWORD compression = BI_RGB;
    i64 stride = 0;  // of uncompressed rows
    Fmt fmt = Fmt::P8;
    std::array<u32, 256> table{};
    Channel red, green, blue;
    bool Rle() const { return compression == BI_RLE8 || compression == BI_RLE4; }
};

// False for a header that is not drawn.
bool ReadLayout(const BITMAPINFO* info, Layout& out) {
    // Read as bytes: the block may be any buffer laid out as an info block.
    BITMAPINFOHEADER h;
    std::memcpy(static_cast<void*>(&h), info, sizeof h);
    const unsigned bpp = h.biBitCount;
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    out.width = h.biWidth;
    out.bottomUp = h.biHeight > 0;
    out.height = out.bottomUp ? i64{h.biHeight} : -i64{h.biHeight};
    out.bpp = bpp;
    out.compression = h.biCompression;
    out.stride = (out.width * bpp + 31) / 32 * 4;
    const auto* after = reinterpret_cast<const u8*>(info) + sizeof(BITMAPINFOHEADER);
    switch (h.biCompression) {
        case BI_RGB: {
            constexpr Fmt kByDepth[] = {Fmt::P1,    Fmt::P4,    Fmt::P8,
                                        Fmt::Rgb16, Fmt::Rgb24, Fmt::Rgb32};
            const int k = bpp == 1    ? 0
                          : bpp == 4  ? 1
                          : bpp == 8  ? 2
                          : bpp == 16 ? 3
                          : bpp == 24 ? 4
                                      : 5;
            out.fmt = kByDepth[k];
            break;
        }
        case BI_BITFIELDS: {
            if (bpp != 16 && bpp != 32) return false;
            u32 masks[3];
            std::memcpy(masks, after, sizeof masks);
            out.red = MakeChannel(masks[0]);
            out.green = MakeChannel(masks[1]);
            out.blue = MakeChannel(masks[2]);
            const bool scattered =
                !out.red.contiguous || !out.green.contiguous || !out.blue.contiguous;
            out.fmt = bpp == 16 ? (scattered ? Fmt::Scattered16 : Fmt::Fields16)
                                : (scattered ? Fmt::Scattered32 : Fmt::Fields32);
            break;
        }
        case BI_RLE8:
        case BI_RLE4:
            // Streams run from the bottom row; a top-down one is not a picture.
            if (bpp != (h.biCompression == BI_RLE8 ? 8u : 4u) || !out.bottomUp) return false;
            out.fmt = Fmt::P8;
            break;
        default:
            return false;
    }
    if (bpp <= 8) {
        const u32 full = 1u << bpp;
        const u32 n = h.biClrUsed == 0 ? full : std::min<u32>(h.biClrUsed, 256);
        for (u32 i = 0; i < n; ++i)
            out.table[i] =
                (u32{after[4 * i + 2]} << 16) | (u32{after[4 * i + 1]} << 8) | after[4 * i];
    }
    return true;
}

// Where the source rectangle lands: the lines it holds and the destination
// box (bitmap coordinates) whose source pixels exist.
struct Placement {
    int lines = 0;
    Box visible;
};

Placement Place(const DC::Impl& d, const Layout& l, i64 heldRows, int xDest, int yDest,
                int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth, int srcHeight) {
    Placement p;
    // The source rectangle's rows t in [0, srcHeight) that exist.
    const i64 hs = srcHeight;
    i64 tLo, tHi;  // inclusive
    if (l.bottomUp) {
        tLo = std::max<i64>(0, i64{ySrc} + hs - heldRows);
        tHi = std::min<i64>(hs - 1, i64{ySrc} + hs - 1);
    } else {
        tLo = std::max<i64>(0, -i64{ySrc});
        tHi = std::min<i64>(hs - 1, heldRows - 1 - ySrc);
    }
    if (tHi < tLo) return p;
    p.lines = static_cast<int>(tHi - tLo + 1);
    const i64 dx = i64{xDest} + d.origin.x, dy = i64{yDest} + d.origin.y;
    const i64 iLo = FirstAtLeast(-i64{xSrc}, destWidth, srcWidth);
    const i64 iHi = FirstAtLeast(l.width - xSrc, destWidth, srcWidth);
    const i64 jLo = FirstAtLeast(tLo, destHeight, hs);
    const i64 jHi = FirstAtLeast(tHi + 1, destHeight, hs);
    p.visible = Box{dx + iLo, dy + jLo, dx + iHi, dy + jHi};
    return p;
}

// The part of `area` that drawing may touch: inside the bitmap and the
// bounds of the clip.
Box Drawable(const DC::Impl& d, const Box& area) {
    Box b = Meet(area, Box{0, 0, d.bitmap->Width(), d.bitmap->Height()});
    if (d.surface || d.hasUserClip) {
        const RECT c = d.clip.Bounds();
        if (d.clip.IsEmpty()) return Box{};
        b = Meet(b, LogicalToBitmap(d, c.left, c.top, c.right, c.bottom));
    }
    return b;
}

// The drawing of the source rectangle into the destination rectangle.
Job MakeJob(DC& dc, const Source& s, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
            int ySrc, int srcWidth, int srcHeight) {
    DC::Impl& d = DcAccess::Of(dc);
    return Job{&d,
               &s,
               i64{xDest} + d.origin.x,
               i64{yDest} + d.origin.y,
               destWidth,
               destHeight,
               xSrc,
               ySrc,
               srcWidth,
               srcHeight,
               SwapRB(dc.GetBkColor()) & kRgbMask};
}

bool Accepts(const DC* dc, UINT usage, DWORD rop, int destWidth, int destHeight, int srcWidth,
             int srcHeight) {
    if (!dc || usage != DIB_RGB_COLORS || rop != SRCCOPY) return false;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
    const DC::Impl& d = DcAccess::Of(*dc);
    return d.bitmap && !d.bitmap->IsEmpty();
}

}  // namespace
}  // namespace detail

int StretchDIBits(DC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, std::size_t bitsSize,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
    using namespace detail;
    if (!bits || !info || !Accepts(dc, usage, rop, destWidth, destHeight, srcWidth, srcHeight))
        return 0;
    DC::Impl& d = DcAccess::Of(*dc);
    Layout l;
    if (!ReadLayout(info, l)) return 0;

    // Rows the block holds completely, counted in storage order; a stream
    // says itself which rows it reaches.
    const i64 held =
        l.Rle()
            ? l.height
            : std::min<i64>(l.height, static_cast<i64>(bitsSize / static_cast<size_t>(l.stride)));
    const Placement p =
        Place(d, l, held, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight);
    if (p.lines == 0) return 0;

    Source s;
    s.fmt = l.fmt;
    s.bits = static_cast<const u8*>(bits);
    s.stride = l.stride;
    s.bottomUp = l.bottomUp;
    s.table = l.table.data();
    s.red = l.red;
    s.green = l.green;
    s.blue = l.blue;
    Job job = MakeJob(*dc, s, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight);

    std::vector<u8> index, set;
    if (l.Rle()) {
        // Decode only the source rows and columns behind what can be drawn.
        const Box area = Drawable(d, p.visible);
        if (area.Empty()) return p.lines;
        const i64 tTop = (area.top - job.dy) * job.hs / job.h;
        const i64 tBottom = (area.bottom - 1 - job.dy) * job.hs / job.h;
        RleWindow w;
        w.width = l.width;
        w.height = l.height;
        w.rowLo = job.ySrc + job.hs - 1 - tBottom;
        w.rowHi = job.ySrc + job.hs - 1 - tTop;
        w.colLo = job.xSrc + NearestStepper(area.left - job.dx, job.w, job.ws).Offset();
        w.colHi = job.xSrc + NearestStepper(area.right - 1 - job.dx, job.w, job.ws).Offset();
        w.stride = w.colHi - w.colLo + 1;
        const i64 n = (w.rowHi - w.rowLo + 1) * w.stride;
        if (n > kMaxPixels) return 0;
        try {
            index.assign(static_cast<size_t>(n), 0);
            set.assign(static_cast<size_t>(n), 0);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        w.index = index.data();
        w.set = set.data();
        ExpandRle(l.compression == BI_RLE4, s.bits, bitsSize, w);
        s.bits = index.data();
        s.set = set.data();
        s.stride = w.stride;
        s.firstRow = w.rowLo;
        job.xSrc -= w.colLo;  // columns count from the window's first
        DrawSource(job, area);
        return p.lines;
    }
    if (!p.visible.Empty()) DrawSource(job, p.visible);
    return p.lines;
}

RlePicture RlePicture::Expand(const BITMAPINFO* info, const void* bits, std::size_t bitsSize) {
    using namespace detail;
    RlePicture out;
    Layout l;
    if (!info || !bits || !ReadLayout(info, l) || !l.Rle()) return out;
    const i64 stride = (l.width + 3) & ~i64{3};
    if (stride * l.height > kMaxPixels) return out;
    const auto n = static_cast<size_t>(stride * l.height);
    try {
        out.m_index.assign(n, 0);
        out.m_set.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return RlePicture{};
    }
    RleWindow w;
    w.width = l.width;
    w.height = l.height;
    w.rowLo = 0;
    w.rowHi = l.height - 1;
    w.colLo = 0;
    w.colHi = l.width - 1;
    w.stride = stride;
    w.index = out.m_index.data();
    w.set = out.m_set.data();
    ExpandRle(l.compression == BI_RLE4, static_cast<const u8*>(bits), bitsSize, w);
    // Most streams set every pixel: then the record of skipped ones goes.
    bool all = true;
    for (i64 y = 0; y < l.height && all; ++y) {
        const u8* r = out.m_set.data() + y * stride;
        all = std::all_of(r, r + l.width, [](u8 v) { return v != 0; });
    }
    if (all) std::vector<u8>().swap(out.m_set);
    out.m_width = l.width;
    out.m_height = l.height;
    out.m_stride = stride;
    out.m_table = l.table;
    return out;
}

int StretchDIBits(DC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const RlePicture& picture, UINT usage, DWORD rop) {
    using namespace detail;
    const RlePicture& pic = picture;
    if (pic.IsEmpty() || !Accepts(dc, usage, rop, destWidth, destHeight, srcWidth, srcHeight))
        return 0;
    DC::Impl& d = DcAccess::Of(*dc);
    Layout l;
    l.width = pic.m_width;
    l.height = pic.m_height;
    const Placement p =
        Place(d, l, l.height, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight);
    if (p.lines == 0) return 0;
    Source s;
    s.fmt = Fmt::P8;
    s.bits = pic.m_index.data();
    s.stride = pic.m_stride;
    s.table = pic.m_table.data();
    s.set = pic.m_set.empty() ? nullptr : pic.m_set.data();
    const Job job =
        MakeJob(*dc, s, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight);
    if (!p.visible.Empty()) DrawSource(job, p.visible);
    return p.lines;
}

}  // namespace gdi
