// A seeded sweep of random transfers between random small bitmaps, each
// checked against a plain per-pixel reference without any clipping
// arithmetic: every destination pixel of the extent is visited and drawn only
// when it, its clip and its source pixel exist.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

using gdi::Bitmap;
using gdi::DC;
using Kind = Bitmap::Kind;

// The pixels of a bitmap in stored form: colour words (or bits), keep words.
struct Snapshot {
    std::vector<std::uint32_t> value, keep;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const Bitmap& b) {
    Snapshot s;
    for (LONG y = 0; y < b.Height(); ++y)
        for (LONG x = 0; x < b.Width(); ++x) {
            if (b.GetKind() == Kind::Monochrome) {
                s.value.push_back(b.MonoRow(y)[x]);
            } else {
                s.value.push_back(b.ColorRow(y)[x]);
                s.keep.push_back(b.GetKind() == Kind::Overlay ? b.KeepRow(y)[x] : 0);
            }
        }
    return s;
}

std::uint32_t Stored(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

struct Transfer {
    LONG x, y, w, h, xs, ys, ws, hs;
    DWORD rop;
};

void Reference(Snapshot& d, const Bitmap& db, POINT dOrigin, const gdi::Region* clip, COLORREF text,
               COLORREF bk, const Bitmap& sb, POINT sOrigin, COLORREF srcBk, const Transfer& t) {
    if (t.w <= 0 || t.h <= 0 || t.ws <= 0 || t.hs <= 0) return;
    for (LONG j = 0; j < t.h; ++j)
        for (LONG i = 0; i < t.w; ++i) {
            const LONG lx = t.x + i, ly = t.y + j;
            const LONG bx = lx + dOrigin.x, by = ly + dOrigin.y;
            if (bx < 0 || by < 0 || bx >= db.Width() || by >= db.Height()) continue;
            if (clip && !clip->Contains(lx, ly)) continue;
            const LONG sx = t.xs + i * t.ws / t.w + sOrigin.x;
            const LONG sy = t.ys + j * t.hs / t.h + sOrigin.y;
            if (sx < 0 || sy < 0 || sx >= sb.Width() || sy >= sb.Height()) continue;
            const size_t at = static_cast<size_t>(by * db.Width() + bx);
            std::uint32_t s;
            if (sb.GetKind() == Kind::Monochrome) {
                const int bit = sb.GetBit(sx, sy);
                s = db.GetKind() == Kind::Monochrome ? bit : Stored(bit ? bk : text);
            } else {
                const std::uint32_t c = sb.ColorRow(sy)[sx];
                s = db.GetKind() == Kind::Monochrome ? (c == Stored(srcBk)) : c;
            }
            const std::uint32_t notS = db.GetKind() == Kind::Monochrome ? s ^ 1 : ~s & 0xFFFFFF;
            std::uint32_t& v = d.value[at];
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

TEST(BlitSweepTest, RandomTransfersMatchThePlainReference) {
    std::mt19937 rng(0x9A7C0DE);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const COLORREF palette[] = {0x000000, 0xFFFFFF, 0x0000FF, 0xC0C0C0,
                                0x808080, 0x00FF00, 0x123456};
    auto colour = [&] { return palette[pick(0, 6)]; };
    const DWORD rops[] = {gdi::SRCCOPY, gdi::SRCAND, gdi::SRCPAINT, gdi::NOTSRCCOPY};
    const Kind kinds[] = {Kind::Monochrome, Kind::Color, Kind::Overlay};

    auto randomBitmap = [&](Kind kind) {
        Bitmap b = Bitmap::Create(kind, pick(1, 5), pick(1, 4));
        for (LONG y = 0; y < b.Height(); ++y)
            for (LONG x = 0; x < b.Width(); ++x)
                if (pick(0, 3)) b.SetPixel(x, y, colour());
        return b;
    };

    for (int round = 0; round < 3000; ++round) {
        const Kind dk = kinds[pick(0, 2)];
        const Kind sk = kinds[pick(0, 1)];
        Bitmap db = randomBitmap(dk);
        Bitmap sb = randomBitmap(sk);

        // The destination: a memory context, a memory context with a clip,
        // or a surface with an origin and a clip.
        const int form = pick(0, 2);
        POINT origin{};
        gdi::Region clip;
        for (int n = pick(0, 3); n > 0; --n) {
            const int l = pick(-3, 5), t = pick(-3, 4);
            clip.Union(gdi::Region(RECT{l, t, l + pick(1, 4), t + pick(1, 4)}));
        }
        std::unique_ptr<DC> dd;
        std::vector<RECT> damage;
        if (form == 2) {
            origin = POINT{pick(-2, 2), pick(-2, 2)};
            dd = DC::ForSurface(&db, origin, clip, [&](const RECT& r) { damage.push_back(r); });
        } else {
            dd = DC::CreateCompatibleDC(nullptr);
            dd->SelectObject(&db);
            if (form == 1) dd->SelectClipRgn(&clip);
        }
        const POINT sOrigin = pick(0, 3) ? POINT{} : POINT{pick(-2, 2), pick(-2, 2)};
        std::unique_ptr<DC> sd;
        if (sOrigin == POINT{}) {
            sd = DC::CreateCompatibleDC(nullptr);
            sd->SelectObject(&sb);
        } else {
            // A surface as source: its own clip does not limit what is read.
            sd = DC::ForSurface(&sb, sOrigin, gdi::Region());
        }
        dd->SetTextColor(colour());
        dd->SetBkColor(colour());
        sd->SetBkColor(colour());

        for (int step = 0; step < 3; ++step) {
            Transfer t{pick(-4, 6), pick(-4, 5), pick(-1, 8), pick(-1, 7),     pick(-3, 5),
                       pick(-3, 4), pick(-1, 8), pick(-1, 7), rops[pick(0, 3)]};
            if (pick(0, 1)) t.ws = t.w, t.hs = t.h;  // plain BitBlt geometry
            Snapshot want = Take(db);
            const Snapshot before = want;
            Reference(want, db, origin, form == 0 ? nullptr : &clip, dd->GetTextColor(),
                      dd->GetBkColor(), sb, sOrigin, sd->GetBkColor(), t);
            damage.clear();
            ASSERT_TRUE(
                dd->StretchBlt(t.x, t.y, t.w, t.h, sd.get(), t.xs, t.ys, t.ws, t.hs, t.rop));
            const Snapshot got = Take(db);
            ASSERT_EQ(got, want) << "round " << round << " step " << step;
            if (form == 2) {
                // Every changed pixel was reported, inside the clip.
                gdi::Region reported;
                for (const RECT& r : damage) reported.Union(gdi::Region(r));
                gdi::Region allowed = clip;
                allowed.Offset(origin.x, origin.y);
                gdi::Region outside = reported;
                outside.Subtract(allowed);
                ASSERT_TRUE(outside.IsEmpty()) << "round " << round;
                for (LONG y = 0; y < db.Height(); ++y)
                    for (LONG x = 0; x < db.Width(); ++x) {
                        const size_t at = static_cast<size_t>(y * db.Width() + x);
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

}  // namespace
