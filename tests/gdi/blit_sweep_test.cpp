// Seeded sweeps of random transfers between random small bitmaps, and of
// random pictures of every pixel format drawn with StretchDIBits, each
// checked against a plain per-pixel reference without any clipping
// arithmetic: every destination pixel of the extent is visited and drawn only
// when it, its clip and its source pixel exist.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "tests/gdi/dib_builder.h"

namespace {

using gdi::Bitmap;
using gdi::DC;
using Kind = Bitmap::Kind;

// The pixels of a bitmap in stored form: colour words (or bits), keep words.
struct Snapshot {
    // Row by row from the top, so pixel (x, y) is at y * width + x. For a monochrome bitmap keep
    // stays empty, so check before indexing it.
    std::vector<std::uint32_t> value, keep;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Reads the storage directly rather than through GetPixel, so two overlay pixels that differ only
// in their keep word compare as different.
Snapshot Take(const Bitmap& b) {
    Snapshot s;
    for (LONG y = 0; y < b.Height(); ++y)
        for (LONG x = 0; x < b.Width(); ++x) {
            if (b.GetKind() == Kind::Monochrome) {
                s.value.push_back(b.MonoRow(y)[x]);
            } else if (b.GetKind() == Kind::Overlay) {
                s.value.push_back(b.OverlaySet(x, y));
                s.keep.push_back(b.OverlayKeep(x, y));
            } else {
                s.value.push_back(b.ColorRow(y)[x]);
                s.keep.push_back(0);
            }
        }
    return s;
}

// Swaps the red and blue bytes: a COLORREF has red lowest, the stored word has it highest.
// RGB(0x12, 0x34, 0x56) is 0x563412 and becomes 0x123456. Anything above the low 24 bits is
// dropped.
std::uint32_t Stored(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Destination rectangle, source rectangle and raster operation of one StretchBlt call. Positions
// are logical; each side's origin is added later.
struct Transfer {
    LONG x, y, w, h, xs, ys, ws, hs;
    DWORD rop;
};

// Works out on the snapshot d what the transfer must leave there. The bitmap db is asked only for
// its size and kind and is not changed, so this can run before the real call. A null clip means no
// clipping, while an empty region lets nothing through.
void Reference(Snapshot& d, const Bitmap& db, POINT dOrigin, const gdi::Region* clip, COLORREF text,
               COLORREF bk, const Bitmap& sb, POINT sOrigin, COLORREF srcBk, const Transfer& t) {
    // An empty or negative extent draws nothing, which also keeps the divisions below from
    // dividing by zero.
    if (t.w <= 0 || t.h <= 0 || t.ws <= 0 || t.hs <= 0) return;
    for (LONG j = 0; j < t.h; ++j)
        for (LONG i = 0; i < t.w; ++i) {
            const LONG lx = t.x + i, ly = t.y + j;
            const LONG bx = lx + dOrigin.x, by = ly + dOrigin.y;
            // Two coordinate systems meet here: the bitmap's edges are tested after the origin is
            // added, the clip on the next line before it.
            if (bx < 0 || by < 0 || bx >= db.Width() || by >= db.Height()) continue;
            if (clip && !clip->Contains(lx, ly)) continue;
            // Multiplies before dividing, so the step is spread over the extent: 5 source pixels
            // on 3 destination pixels take columns 0, 1 and 3. With equal extents this is just i.
            const LONG sx = t.xs + i * t.ws / t.w + sOrigin.x;
            const LONG sy = t.ys + j * t.hs / t.h + sOrigin.y;
            if (sx < 0 || sy < 0 || sx >= sb.Width() || sy >= sb.Height()) continue;
            const size_t at = static_cast<size_t>(by * db.Width() + bx);
            std::uint32_t s;
            // A monochrome source is coloured by the destination context: set bits take its
            // background colour, clear bits its text colour. Between two monochrome bitmaps the
            // bit passes unchanged.
            if (sb.GetKind() == Kind::Monochrome) {
                const int bit = sb.GetBit(sx, sy);
                s = db.GetKind() == Kind::Monochrome ? bit : Stored(bit ? bk : text);
            } else {
                const std::uint32_t c = sb.ColorRow(sy)[sx];
                // Going to monochrome, a pixel becomes 1 only where it equals the background
                // colour of the source context, not of the destination.
                s = db.GetKind() == Kind::Monochrome ? (c == Stored(srcBk)) : c;
            }
            // The complement stays within the pixel's width: one bit, or 24 bits with the top byte
            // left zero as in storage.
            const std::uint32_t notS = db.GetKind() == Kind::Monochrome ? s ^ 1 : ~s & 0xFFFFFF;
            std::uint32_t& v = d.value[at];
            // These updates are the ones that hold if an overlay pixel shows as (below & k) | v.
            // Painting s = 0x0000FF on a transparent pixel (k = 0xFFFFFF, v = 0) gives k =
            // 0xFFFF00 and v = 0x0000FF: those bits are now fixed, the others still show what is
            // below.
            if (db.GetKind() == Kind::Overlay) {
                std::uint32_t& k = d.keep[at];
                switch (t.rop) {
                    case gdi::SRCCOPY:
                        k = 0, v = s;
                        break;
                    case gdi::SRCAND:
                        k &= s, v &= s;
                        break;
                    case gdi::SRCPAINT:
                        k &= ~s & 0xFFFFFF, v |= s;
                        break;
                    case gdi::NOTSRCCOPY:
                        k = 0, v = notS;
                        break;
                }
            } else {
                switch (t.rop) {
                    case gdi::SRCCOPY:
                        v = s;
                        break;
                    case gdi::SRCAND:
                        v &= s;
                        break;
                    case gdi::SRCPAINT:
                        v |= s;
                        break;
                    case gdi::NOTSRCCOPY:
                        v = notS;
                        break;
                }
            }
        }
}

// Random transfers on bitmaps whose sizes, clips and offsets are `scale`
// times those of a few pixels.
void SweepTransfers(std::uint32_t seed, int rounds, int scale) {
    // A fixed seed makes the rounds repeat with the same standard library, so the round and step
    // in a failure message lead back to the same case. Adding or reordering draws changes every
    // later one.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const COLORREF palette[] = {0x000000, 0xFFFFFF, 0x0000FF, 0xC0C0C0,
                                0x808080, 0x00FF00, 0x123456};
    auto colour = [&] { return palette[pick(0, 6)]; };
    // A coordinate or an extent.
    auto span = [&](int lo, int hi) { return pick(lo * scale, hi * scale); };
    const DWORD rops[] = {gdi::SRCCOPY, gdi::SRCAND, gdi::SRCPAINT, gdi::NOTSRCCOPY};
    const Kind kinds[] = {Kind::Monochrome, Kind::Color, Kind::Overlay};

    // About a quarter of the pixels are left as created, so an overlay starts with a mixture of
    // transparent and drawn pixels.
    auto randomBitmap = [&](Kind kind) {
        Bitmap b = Bitmap::Create(kind, span(1, 5), span(1, 4));
        for (LONG y = 0; y < b.Height(); ++y)
            for (LONG x = 0; x < b.Width(); ++x)
                if (pick(0, 3)) b.SetPixel(x, y, colour());
        return b;
    };

    for (int round = 0; round < rounds; ++round) {
        const Kind dk = kinds[pick(0, 2)];
        // Stops at index 1, so an overlay is only ever a destination; Reference has no branch for
        // reading one.
        const Kind sk = kinds[pick(0, 1)];
        Bitmap db = randomBitmap(dk);
        Bitmap sb = randomBitmap(sk);

        // The destination: a memory context, a memory context with a clip,
        // or a surface with an origin and a clip.
        const int form = pick(0, 2);
        POINT origin{};
        gdi::Region clip;
        // Up to three rectangles that may overlap or lie outside the bitmap. With none the region
        // is empty, and the forms that use it must draw nothing.
        for (int n = pick(0, 3); n > 0; --n) {
            const int l = span(-3, 5), t = span(-3, 4);
            clip.Union(gdi::Region(RECT{l, t, l + span(1, 4), t + span(1, 4)}));
        }
        std::unique_ptr<DC> dd;
        std::vector<RECT> damage;
        if (form == 2) {
            origin = POINT{span(-2, 2), span(-2, 2)};
            // The callback gathers the rectangles the context reports as changed, in bitmap
            // coordinates, for the check after each transfer.
            dd = DC::ForSurface(&db, origin, clip, [&](const RECT& r) { damage.push_back(r); });
        } else {
            dd = DC::CreateCompatibleDC(nullptr);
            dd->SelectObject(&db);
            if (form == 1) dd->SelectClipRgn(&clip);
        }
        // One time in four the source gets a random origin. That may still come out as (0, 0), so
        // the choice of context below tests the value itself.
        const POINT sOrigin = pick(0, 3) ? POINT{} : POINT{span(-2, 2), span(-2, 2)};
        std::unique_ptr<DC> sd;
        if (sOrigin == POINT{}) {
            sd = DC::CreateCompatibleDC(nullptr);
            sd->SelectObject(&sb);
        } else {
            // A surface as source: its own clip does not limit what is read.
            sd = DC::ForSurface(&sb, sOrigin, gdi::Region());
        }
        // Text and background of the destination matter for monochrome sources, the background of
        // the source for monochrome destinations. All are set each round, whichever pair was
        // picked.
        dd->SetTextColor(colour());
        dd->SetBkColor(colour());
        sd->SetBkColor(colour());

        // The steps share their bitmaps, so later transfers land on what earlier ones left, such
        // as overlay pixels with only part of their keep bits set.
        for (int step = 0; step < 3; ++step) {
            // Extents start below zero and positions reach outside both bitmaps, so transfers that
            // are empty, partly outside or wholly outside all come up.
            Transfer t{span(-4, 6), span(-4, 5), span(-1, 8), span(-1, 7),     span(-3, 5),
                       span(-3, 4), span(-1, 8), span(-1, 7), rops[pick(0, 3)]};
            if (pick(0, 1)) t.ws = t.w, t.hs = t.h;  // plain BitBlt geometry
            // The expected result has to be computed before the call, since it starts from the
            // pixels the call is about to change.
            Snapshot want = Take(db);
            const Snapshot before = want;
            Reference(want, db, origin, form == 0 ? nullptr : &clip, dd->GetTextColor(),
                      dd->GetBkColor(), sb, sOrigin, sd->GetBkColor(), t);
            // Drops the reports of the previous step, which would otherwise cover for a change
            // left unreported in this one.
            damage.clear();
            // Success is expected even when nothing can be drawn, as with a zero extent or an
            // empty clip.
            ASSERT_TRUE(
                dd->StretchBlt(t.x, t.y, t.w, t.h, sd.get(), t.xs, t.ys, t.ws, t.hs, t.rop));
            const Snapshot got = Take(db);
            ASSERT_EQ(got, want) << "round " << round << " step " << step;
            if (form == 2) {
                // Every changed pixel was reported, inside the clip.
                gdi::Region reported;
                for (const RECT& r : damage) reported.Union(gdi::Region(r));
                // The clip is logical and the reports are in bitmap coordinates, so the clip is
                // moved by the origin first: with origin (2, 1), a clip of {0, 0, 3, 3} allows {2,
                // 1, 5, 4}.
                gdi::Region allowed = clip;
                allowed.Offset(origin.x, origin.y);
                gdi::Region outside = reported;
                outside.Subtract(allowed);
                ASSERT_TRUE(outside.IsEmpty()) << "round " << round;
                for (LONG y = 0; y < db.Height(); ++y)
                    for (LONG x = 0; x < db.Width(); ++x) {
                        const size_t at = static_cast<size_t>(y * db.Width() + x);
                        // Both words count: copying black onto a transparent overlay pixel leaves
                        // value at 0 and changes only keep. Reporting an unchanged pixel is
                        // allowed, as long as it is inside the clip.
                        const bool changed = got.value[at] != before.value[at] ||
                                             (!got.keep.empty() && got.keep[at] != before.keep[at]);
                        if (changed) {
                            ASSERT_TRUE(reported.Contains(x, y)) << "round " << round;
                        }
                    }
            }
        }
    }
}

// At scale 1 bitmaps are at most 5 x 4, so edges, clips and origins interact in nearly every
// transfer.
TEST(BlitSweepTest, RandomTransfersMatchThePlainReference) {
    SweepTransfers(0x9A7C0DE, 3000, 1);
}

// Overlay storage comes in tiles: transfers across tile edges, clipped and
// stretched, land exactly as on one plane.
TEST(BlitSweepTest, TransfersAcrossOverlayTilesMatchThePlainReference) {
    // Bitmaps here reach 145 x 116. The pixels per round grow with the square of the scale, 841
    // times, so far fewer rounds still visit more pixels than the sweep above.
    SweepTransfers(0x71E5, 150, 29);
}

}  // namespace

namespace {

using Rng = std::mt19937;

int Pick(Rng& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A channel of a bit-field pixel, the plain way: the bits under the mask
// from the lowest, then each of the 8 output bits taken from the value's bits
// from the top, round and round (or the top 8 when there are more).
std::uint32_t Channel(std::uint32_t p, std::uint32_t mask) {
    std::uint32_t v = 0;
    int width = 0;
    // The running width is also the next output position, so gaps in the mask are squeezed out:
    // mask 0b1010 gives a two-bit value from bits 1 and 3.
    for (int b = 0; b < 32; ++b)
        if (mask >> b & 1) v |= (p >> b & 1) << width++;
    // An empty mask makes the channel 0, and returning here keeps the modulo below from dividing
    // by zero.
    if (width == 0) return 0;
    if (width >= 8) return v >> (width - 8);
    std::uint32_t out = 0;
    // For the five bits 10110 the output is 10110 followed by 101, which is 0xB5. A single set bit
    // fills all eight and gives 0xFF, so full intensity stays full at any width.
    for (int i = 0; i < 8; ++i) out = out << 1 | (v >> (width - 1 - i % width) & 1);
    return out;
}

// A picture for StretchDIBits, decoded by the reference into one optional
// stored colour per pixel (storage order: row 0 is the first row stored).
struct RefPicture {
    gdi::BITMAPINFO info{};
    // Exactly the bytes handed to StretchDIBits, which may be fewer than the height needs.
    std::vector<std::uint8_t> bits;
    std::int64_t width = 0, height = 0;
    bool bottomUp = true;
    std::int64_t held = 0;  // storage rows the reference draws from
    // An empty entry is a pixel the data never set; drawing leaves the destination under it alone.
    std::vector<std::optional<std::uint32_t>> px;
};

std::uint32_t TableColour(const gdi::BITMAPINFO& info, unsigned bpp, std::uint32_t i) {
    // A biClrUsed of 0 stands for the full table of 2^bpp colours. An index past the table is
    // black: with 5 colours in use, index 7 gives 0. The limit of 256 also keeps the array access
    // in range.
    const std::uint32_t n = info.bmiHeader.biClrUsed ? info.bmiHeader.biClrUsed : 1u << bpp;
    if (i >= n || i >= 256) return 0;
    const gdi::RGBQUAD q = info.bmiColors[i];
    return (std::uint32_t{q.rgbRed} << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

void DecodeRows(RefPicture& p) {
    const gdi::BITMAPINFOHEADER& h = p.info.bmiHeader;
    const unsigned bpp = h.biBitCount;
    // Rows are padded to 32 bits: 9 pixels of 24 bits are 216 bits, rounded up to 7 words or 28
    // bytes.
    const std::int64_t stride = (p.width * bpp + 31) / 32 * 4;
    // Only complete rows count. With a stride of 28, a block of 60 bytes holds two rows, and the 4
    // bytes left over are not drawn from.
    p.held = std::min<std::int64_t>(p.height, static_cast<std::int64_t>(p.bits.size()) / stride);
    std::uint32_t masks[3];
    // With BI_BITFIELDS the red, green and blue masks stand where the colour table would. For
    // other formats the copied words are not used.
    std::memcpy(masks, p.info.bmiColors, sizeof masks);
    for (std::int64_t r = 0; r < p.held; ++r)
        for (std::int64_t x = 0; x < p.width; ++x) {
            const std::uint8_t* row = p.bits.data() + r * stride;
            const std::int64_t bit = x * bpp;
            std::uint32_t w = 0;
            if (bpp < 8) {
                // The leftmost pixel is in the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0.
                w = row[bit / 8] >> (8 - bpp - bit % 8) & ((1u << bpp) - 1);
            } else {
                // The lowest byte comes first, so the 24-bit bytes 0x30, 0x20, 0x10 give 0x102030,
                // which already has red high as in storage.
                for (unsigned k = 0; k < bpp / 8; ++k)
                    w |= std::uint32_t{row[bit / 8 + k]} << 8 * k;
            }
            std::uint32_t c;
            // Up to 8 bits the value is an index into the table. Plain 16-bit pixels hold five
            // bits per channel and ignore the top bit; plain 24 and 32-bit ones need only their
            // top byte cleared.
            if (bpp <= 8)
                c = TableColour(p.info, bpp, w);
            else if (h.biCompression == gdi::BI_BITFIELDS)
                c = Channel(w, masks[0]) << 16 | Channel(w, masks[1]) << 8 | Channel(w, masks[2]);
            else if (bpp == 16)
                c = Channel(w, 0x7C00) << 16 | Channel(w, 0x03E0) << 8 | Channel(w, 0x001F);
            else
                c = w & 0xFFFFFF;
            p.px[static_cast<size_t>(r * p.width + x)] = c;
        }
}

// The run-length stream, step by step: a pixel is set only inside the
// picture; anything that would leave it, or the block, ends the stream.
void DecodeRuns(RefPicture& p) {
    const bool four = p.info.bmiHeader.biCompression == gdi::BI_RLE4;
    const auto& b = p.bits;
    // Every row counts as held even if the stream stops early, so the line count in ReferenceDraw
    // does not depend on how far decoding got.
    p.held = p.height;
    std::int64_t x = 0, y = 0;
    size_t at = 0;
    // Past the right edge a pixel fails instead of wrapping to the next row, and the callers end
    // the stream on that failure.
    auto set = [&](std::uint32_t index) {
        if (x >= p.width || y >= p.height) return false;
        p.px[static_cast<size_t>(y * p.width + x)] = TableColour(p.info, four ? 4 : 8, index);
        ++x;
        return true;
    };
    // Each code takes two bytes, so a single byte left at the end is ignored.
    while (at + 1 < b.size()) {
        const std::uint8_t n = b[at], v = b[at + 1];
        at += 2;
        if (n) {
            // In the 4-bit form a run alternates the two halves of its byte, high half first:
            // count 3 with 0x12 sets 1, 2, 1.
            for (int k = 0; k < n; ++k)
                if (!set(four ? (k % 2 ? v & 15 : v >> 4) : v)) return;
        } else if (v == 0) {
            // This may move y to the height without an error; only a later attempt to set a pixel
            // there ends the stream.
            x = 0, ++y;
        } else if (v == 1) {
            return;
        } else if (v == 2) {
            if (at + 1 >= b.size()) return;
            // The move leaves the pixels it skips unset. Landing exactly on the width or height is
            // accepted, since an end of line or of picture can still follow; going beyond ends the
            // stream.
            x += b[at], y += b[at + 1];
            at += 2;
            if (x > p.width || y > p.height) return;
        } else {
            const size_t bytes = four ? (v + 1) / 2 : v;
            // The whole run must be in the block, or none of it is drawn. The padding byte is not
            // part of this test.
            if (at + bytes > b.size()) return;
            for (int k = 0; k < v; ++k)
                if (!set(four ? (k % 2 ? b[at + k / 2] & 15 : b[at + k / 2] >> 4) : b[at + k]))
                    return;
            // Literal data is padded to an even length: five 4-bit pixels take 3 bytes and the
            // next code starts after 4. If the padding is beyond the block, the loop condition
            // ends the decoding.
            at += bytes + bytes % 2;
        }
    }
}

// A random stream: runs, absolute runs, ends of line and deltas, some of
// them leaving the picture, now and then cut short; or a well-formed one.
std::vector<std::uint8_t> RandomStream(Rng& rng, bool four, int width, int height) {
    // A quarter of the streams come from the encoder. Its indices run only from 0 to 3, which
    // makes equal neighbours, and so runs, likely.
    if (Pick(rng, 0, 3) == 0) {
        const auto index = [&](int, int) { return static_cast<std::uint32_t>(Pick(rng, 0, 3)); };
        return four ? dibwrite::EncodeRle4(width, height, index)
                    : dibwrite::EncodeRle8(width, height, index);
    }
    std::vector<std::uint8_t> s;
    for (int ops = Pick(rng, 0, 14); ops > 0; --ops) {
        switch (Pick(rng, 0, 9)) {
            case 0:
            case 1:
            case 2:
                // A count of width + 1 leaves the row even when the run starts in column 0.
                s.push_back(static_cast<std::uint8_t>(Pick(rng, 1, width + 1)));
                s.push_back(static_cast<std::uint8_t>(Pick(rng, 0, 255)));
                break;
            case 3:
            case 4: {
                // Counts begin at 3 because 0, 1 and 2 after a zero byte are the end of line, end
                // of picture and move codes. The inner maximum keeps the range valid for a width
                // of 1.
                const int n = Pick(rng, 3, std::max(3, width + 1));
                s.push_back(0);
                s.push_back(static_cast<std::uint8_t>(n));
                const int bytes = four ? (n + 1) / 2 : n;
                for (int k = 0; k < bytes + bytes % 2; ++k)
                    s.push_back(static_cast<std::uint8_t>(Pick(rng, 0, 255)));
                break;
            }
            case 5:
            case 6:
                s.push_back(0), s.push_back(0);
                break;
            case 7:
                s.push_back(0), s.push_back(2);
                s.push_back(static_cast<std::uint8_t>(Pick(rng, 0, 4)));
                s.push_back(static_cast<std::uint8_t>(Pick(rng, 0, 2)));
                break;
            case 8:
                s.push_back(0), s.push_back(1);
                break;
            default:
                // Announces literal pixels without adding their data, so the decoder either takes
                // the following codes as pixels or runs out of block.
                s.push_back(0), s.push_back(static_cast<std::uint8_t>(Pick(rng, 3, 255)));
                break;
        }
    }
    // One stream in five is cut at any length, down to nothing, which can split a code or a
    // literal run.
    if (!s.empty() && Pick(rng, 0, 4) == 0)
        s.resize(static_cast<size_t>(Pick(rng, 0, static_cast<int>(s.size()))));
    return s;
}

std::uint32_t RandomMask(Rng& rng, int bits) {
    const std::uint32_t all = bits == 16 ? 0xFFFF : 0xFFFFFFFF;
    switch (Pick(rng, 0, 4)) {
        case 0:
            return 0;
        case 1:  // scattered bits
            // A bit survives only if set in both draws, so about a quarter of them remain, usually
            // with gaps.
            return static_cast<std::uint32_t>(rng()) & all & static_cast<std::uint32_t>(rng());
        case 2:
            return all;
        default: {  // contiguous, of any width
            // The shift is done in 64 bits because a width of 32 would overflow a 32-bit one.
            // Width 5 with shift 10 gives 0x7C00.
            const int width = Pick(rng, 1, bits), shift = Pick(rng, 0, bits - width);
            return static_cast<std::uint32_t>(((std::uint64_t{1} << width) - 1) << shift);
        }
    }
}

RefPicture RandomPicture(Rng& rng) {
    struct Format {
        std::uint16_t bpp;
        std::uint32_t compression;
    };
    const Format formats[] = {{1, gdi::BI_RGB},        {4, gdi::BI_RGB},        {8, gdi::BI_RGB},
                              {16, gdi::BI_RGB},       {24, gdi::BI_RGB},       {32, gdi::BI_RGB},
                              {16, gdi::BI_BITFIELDS}, {32, gdi::BI_BITFIELDS}, {8, gdi::BI_RLE8},
                              {4, gdi::BI_RLE4}};
    const Format f = formats[Pick(rng, 0, 9)];
    const bool rle = f.compression == gdi::BI_RLE8 || f.compression == gdi::BI_RLE4;
    gdi_test::DibLayout layout;
    layout.width = Pick(rng, 1, 9);  // odd widths cross byte and word ends
    layout.height = Pick(rng, 1, 6);
    // A negative height means the top row is stored first. Run-length pictures are kept bottom-up.
    if (!rle && Pick(rng, 0, 3) == 0) layout.height = -layout.height;
    layout.bpp = f.bpp;
    layout.compression = f.compression;
    if (f.bpp <= 8) {
        const int full = 1 << f.bpp;
        // A third of the tables may be shorter than the format allows, while pixel values still
        // cover the full range, so indices past the table occur.
        const int n = Pick(rng, 0, 2) ? full : Pick(rng, 1, full);
        for (int i = 0; i < n; ++i) layout.table.push_back(gdi_test::Quad(rng() & 0xFFFFFF));
    }
    if (f.compression == gdi::BI_BITFIELDS)
        for (int c = 0; c < 3; ++c) layout.masks.push_back(RandomMask(rng, f.bpp));
    const int rows = layout.height < 0 ? -layout.height : layout.height;
    if (rle) {
        layout.stream = RandomStream(rng, f.compression == gdi::BI_RLE4, layout.width, rows);
    } else {
        // Zero means no limit: 24 and 32-bit pixels take a whole random word, where a modulo would
        // divide by zero.
        const std::uint32_t values = f.bpp <= 8 ? 1u << f.bpp : f.bpp == 16 ? 0x10000 : 0;
        for (int y = 0; y < rows; ++y) {
            layout.rows.emplace_back();
            for (int x = 0; x < layout.width; ++x)
                layout.rows.back().push_back(values ? static_cast<std::uint32_t>(rng()) % values
                                                    : static_cast<std::uint32_t>(rng()));
        }
    }
    RefPicture p;
    const std::vector<std::uint8_t> head = gdi_test::MakeDibHeader(layout);
    // Places the header and the table or masks after it over the structure, which must be large
    // enough for them. It was zeroed before, so entries past the copied ones stay black.
    std::memcpy(static_cast<void*>(&p.info), head.data(), head.size());
    p.bits = gdi_test::MakeDibBits(layout);
    // The new size is at most one byte less than the full one, so such a block always loses at
    // least part of its last row.
    if (!rle && !p.bits.empty() && Pick(rng, 0, 5) == 0)  // a block short of its rows
        p.bits.resize(static_cast<size_t>(Pick(rng, 0, static_cast<int>(p.bits.size()) - 1)));
    p.width = layout.width;
    p.height = rows;
    p.bottomUp = layout.height > 0;
    // The decoders write by index and never grow this, so it must have its full size before they
    // run.
    p.px.assign(static_cast<size_t>(p.width * p.height), std::nullopt);
    if (rle)
        DecodeRuns(p);
    else
        DecodeRows(p);
    return p;
}

// Destination and source rectangles for StretchDIBits. Extents are always picked from 1 up, and
// ReferenceDraw relies on that when it divides by w and h.
struct Placement {
    int x, y, w, h, xs, ys, ws, hs;
};

// Writes a snapshot back into a bitmap, which must have the size and kind it was taken from.
// Monochrome pixels are finished before keep is read, since it is empty for them.
void Restore(Bitmap& b, const Snapshot& s) {
    for (LONG y = 0; y < b.Height(); ++y)
        for (LONG x = 0; x < b.Width(); ++x) {
            const size_t at = static_cast<size_t>(y * b.Width() + x);
            if (b.GetKind() == Kind::Monochrome) {
                b.MonoRow(y)[x] = static_cast<std::uint8_t>(s.value[at]);
                continue;
            }
            if (b.GetKind() == Kind::Overlay)
                b.SetOverlayPixel(x, y, s.value[at], s.keep[at]);
            else
                b.ColorRow(y)[x] = s.value[at];
        }
}

// The plain drawing: each destination pixel of the extent takes its source
// pixel if the pixel, its clip and its (set) source pixel exist. Returns the
// lines of the source rectangle the picture holds.
int ReferenceDraw(Snapshot& d, const Bitmap& db, POINT origin, const gdi::Region* clip, COLORREF bk,
                  const RefPicture& p, const Placement& t) {
    int lines = 0;
    for (int j = 0; j < t.hs; ++j) {
        const std::int64_t r = p.bottomUp ? t.ys + t.hs - 1 - j : t.ys + j;
        // Neither the clip nor the destination's edges matter to this count, so a call that
        // changes no pixel can still return lines.
        lines += r >= 0 && r < p.held;
    }
    for (LONG j = 0; j < t.h; ++j)
        for (LONG i = 0; i < t.w; ++i) {
            const LONG bx = t.x + i + origin.x, by = t.y + j + origin.y;
            if (bx < 0 || by < 0 || bx >= db.Width() || by >= db.Height()) continue;
            if (clip && !clip->Contains(t.x + i, t.y + j)) continue;
            const std::int64_t sx = t.xs + std::int64_t{i} * t.ws / t.w;
            // Scales first and flips after, so rounding goes toward the top of the image. Three
            // bottom-up rows on two lines with ys = 0 use rows 2 and 1; flipping first would use 0
            // and 1 from the other end.
            const std::int64_t tj = std::int64_t{j} * t.hs / t.h;
            const std::int64_t r = p.bottomUp ? t.ys + t.hs - 1 - tj : t.ys + tj;
            if (sx < 0 || sx >= p.width || r < 0 || r >= p.held) continue;
            const auto& v = p.px[static_cast<size_t>(r * p.width + sx)];
            if (!v) continue;
            const size_t at = static_cast<size_t>(by * db.Width() + bx);
            if (db.GetKind() == Kind::Monochrome) {
                // Pictures have no source context, so the background colour of the destination
                // decides which pixels become 1.
                d.value[at] = *v == Stored(bk) ? 1 : 0;
            } else {
                d.value[at] = *v;
                // A drawn pixel hides all that is below the overlay, even if its colour is black.
                if (db.GetKind() == Kind::Overlay) d.keep[at] = 0;
            }
        }
    return lines;
}

TEST(DibSweepTest, RandomPicturesOfEveryFormatMatchThePlainReference) {
    Rng rng(0x5EED0D1B);
    const Kind kinds[] = {Kind::Monochrome, Kind::Color, Kind::Overlay};
    const COLORREF colours[] = {0x000000, 0xFFFFFF, 0x123456, 0x808080};
    for (int round = 0; round < 4000; ++round) {
        const RefPicture pic = RandomPicture(rng);
        const gdi::RlePicture expanded =
            gdi::RlePicture::Expand(&pic.info, pic.bits.data(), pic.bits.size());
        const bool rle = pic.info.bmiHeader.biCompression == gdi::BI_RLE8 ||
                         pic.info.bmiHeader.biCompression == gdi::BI_RLE4;
        // Only run-length pictures expand to anything. One expansion serves all three steps of the
        // round, whatever the placement.
        ASSERT_EQ(expanded.IsEmpty(), !rle);

        const Kind kind = kinds[Pick(rng, 0, 2)];
        Bitmap db = Bitmap::Create(kind, Pick(rng, 1, 8), Pick(rng, 1, 6));
        for (LONG y = 0; y < db.Height(); ++y)
            for (LONG x = 0; x < db.Width(); ++x)
                if (Pick(rng, 0, 2)) db.SetPixel(x, y, colours[Pick(rng, 0, 3)]);
        // A memory context, one with a clip, or a surface with an origin.
        const int form = Pick(rng, 0, 2);
        POINT origin{};
        gdi::Region clip;
        for (int n = Pick(rng, 0, 3); n > 0; --n) {
            const int l = Pick(rng, -3, 6), t = Pick(rng, -3, 5);
            clip.Union(gdi::Region(RECT{l, t, l + Pick(rng, 1, 5), t + Pick(rng, 1, 4)}));
        }
        std::unique_ptr<DC> dc;
        if (form == 2) {
            origin = POINT{Pick(rng, -2, 2), Pick(rng, -2, 2)};
            dc = DC::ForSurface(&db, origin, clip);
        } else {
            dc = DC::CreateCompatibleDC(nullptr);
            dc->SelectObject(&db);
            if (form == 1) dc->SelectClipRgn(&clip);
        }
        dc->SetBkColor(Pick(rng, 0, 1) ? colours[Pick(rng, 0, 3)] : Stored(0));

        for (int step = 0; step < 3; ++step) {
            const int w = static_cast<int>(pic.width), h = static_cast<int>(pic.height);
            Placement t{Pick(rng, -4, 6),    Pick(rng, -4, 5),   Pick(rng, 1, 11),
                        Pick(rng, 1, 9),     Pick(rng, -3, w),   Pick(rng, -3, h),
                        Pick(rng, 1, w + 3), Pick(rng, 1, h + 3)};
            // One third of the placements draw the whole picture at its own size, one third draw a
            // part unscaled, and the rest are stretched freely.
            if (Pick(rng, 0, 2) == 0)
                t.xs = t.ys = 0, t.ws = t.w = w, t.hs = t.h = h;  // as drawn
            else if (Pick(rng, 0, 1))
                t.ws = t.w, t.hs = t.h;  // unscaled
            Snapshot want = Take(db);
            const int lines = ReferenceDraw(want, db, origin, form == 0 ? nullptr : &clip,
                                            dc->GetBkColor(), pic, t);
            const Snapshot before = Take(db);
            const int got = gdi::StretchDIBits(dc.get(), t.x, t.y, t.w, t.h, t.xs, t.ys, t.ws, t.hs,
                                               pic.bits.data(), pic.bits.size(), &pic.info,
                                               gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
            // The count is checked apart from the pixels, because an error in it would not show in
            // the bitmap.
            ASSERT_EQ(got, lines) << "round " << round << " step " << step;
            ASSERT_EQ(Take(db), want)
                << "round " << round << " step " << step << " format "
                << pic.info.bmiHeader.biBitCount << "/" << pic.info.bmiHeader.biCompression;
            if (rle) {
                // Drawn from the expansion over the same pixels: the same result.
                Restore(db, before);
                ASSERT_EQ(gdi::StretchDIBits(dc.get(), t.x, t.y, t.w, t.h, t.xs, t.ys, t.ws, t.hs,
                                             expanded, gdi::DIB_RGB_COLORS, gdi::SRCCOPY),
                          lines)
                    << "round " << round;
                ASSERT_EQ(Take(db), want) << "expanded, round " << round << " step " << step;
            }
        }
    }
}

}  // namespace
