// Block transfers on tiny bitmaps: every raster operation, every conversion
// direction, the cat's two masking sequences, stretching and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/gdi/gdi_test_util.h"

namespace {

using gdi_test::kLongMax;
using gdi_test::kLongMin;

using gdi::Bitmap;
using gdi::BITMAP;
using gdi::DC;
using gdi_test::Bits;
using gdi_test::Color;
using gdi_test::Memory;
using gdi_test::Mono;
using gdi_test::Pixels;
using Kind = Bitmap::Kind;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// apply is the reference model for one raster operation: it takes the destination first and the
// source second. Working on the whole COLORREF is enough, because bitwise operations treat the
// three channels independently.
struct RopCase {
    DWORD rop;
    const char* name;
    COLORREF (*apply)(COLORREF d, COLORREF s);
};

// The tests below loop over this table, and the overlay test also pairs every row with every row,
// so a new row must hold in all of them. NOTSRCCOPY masks its result because ~ also sets the
// unused top byte: ~0x00FF00 is 0xFFFF00FF, while the pixel to compare with is 0xFF00FF.
const RopCase kRops[] = {
    {gdi::SRCCOPY, "SRCCOPY", [](COLORREF, COLORREF s) { return s; }},
    {gdi::SRCAND, "SRCAND", [](COLORREF d, COLORREF s) { return d & s; }},
    {gdi::SRCPAINT, "SRCPAINT", [](COLORREF d, COLORREF s) { return d | s; }},
    {gdi::NOTSRCCOPY, "NOTSRCCOPY", [](COLORREF, COLORREF s) { return ~s & 0xFFFFFF; }},
};

// Expected values come from the two vectors and not from the bitmaps, since the transfer
// overwrites d. At (0,0), with 0x123456 under 0x00FF00, SRCAND gives 0x003400, SRCPAINT gives
// 0x12FF56 and NOTSRCCOPY gives 0xFF00FF.
TEST(BlitTest, ColorToColorAppliesEachRasterOperationPerPixel) {
    const std::vector<std::vector<COLORREF>> dst = {{0x123456, 0xF0F0F0, 0x000000},
                                                    {0xFFFFFF, 0x0F0F0F, 0xA5A5A5}};
    const std::vector<std::vector<COLORREF>> src = {{0x00FF00, 0x3C3C3C, 0xFFFFFF},
                                                    {0x000000, 0xF00F0F, 0x5A5A5A}};
    for (const RopCase& c : kRops) {
        SCOPED_TRACE(c.name);
        // Both bitmaps are rebuilt for each operation, so that one result is never the next one's
        // starting point.
        Bitmap d = Color(dst), s = Color(src);
        auto dd = Memory(d), sd = Memory(s);
        EXPECT_TRUE(dd->BitBlt(0, 0, 3, 2, sd.get(), 0, 0, c.rop));
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 3; ++x)
                EXPECT_EQ(d.GetPixel(x, y), c.apply(dst[y][x], src[y][x])) << x << "," << y;
    }
}

// A one-bit source is first turned into colours by the destination context, and the raster
// operation then works on those colours. With red text over silver, a zero bit under SRCAND leaves
// 0xC0C0C0 & 0x0000FF = 0x0000C0.
TEST(BlitTest, MonoIntoColorTakesDestinationTextForZeroAndBackgroundForOne) {
    const std::vector<std::string> bits = {"01", "10"};
    // Black on white makes a one-bit source act as a plain mask, and white on black inverts it.
    // The other pairs use colours that cannot be mistaken for a fixed black and white expansion.
    const std::pair<COLORREF, COLORREF> colours[] = {
        {kBlack, kWhite}, {kRed, kNavy}, {kWhite, kBlack}, {0x123456, 0x654321}};
    for (auto [text, bk] : colours) {
        for (const RopCase& c : kRops) {
            SCOPED_TRACE(c.name);
            Bitmap m = Mono(bits);
            Bitmap d = gdi_test::Filled(Kind::Color, 2, 2, kSilver);
            auto md = Memory(m), dd = Memory(d);
            // The source context's colours must not matter.
            md->SetTextColor(0x111111);
            md->SetBkColor(0x222222);
            dd->SetTextColor(text);
            dd->SetBkColor(bk);
            ASSERT_TRUE(dd->BitBlt(0, 0, 2, 2, md.get(), 0, 0, c.rop));
            for (LONG y = 0; y < 2; ++y)
                for (LONG x = 0; x < 2; ++x) {
                    // Bit 1 selects the background and bit 0 the text colour, the reverse of what
                    // the word "text" may suggest for a set bit.
                    const COLORREF s = bits[y][x] == '1' ? bk : text;
                    EXPECT_EQ(d.GetPixel(x, y), c.apply(kSilver, s));
                }
        }
    }
}

// The source context's background colour is the key here: a source pixel equal to it becomes 1 and
// a different pixel becomes 0. The raster operation then combines that bit with the bit already in
// the destination.
TEST(BlitTest, ColorIntoMonoGivesOneWhereSourceEqualsSourceBackground) {
    // In a COLORREF red is the low byte, so 0xFF0000 is blue and must give 0 against a red key. A
    // transfer that swapped the channels would fail on this pixel.
    Bitmap s = Color({{kRed, kNavy, kRed}, {0xFF0000, kRed, kBlack}});
    const char* expected[] = {"101", "010"};
    for (const RopCase& c : kRops) {
        SCOPED_TRACE(c.name);
        // Against the expected source bits 101 and 010, this destination produces all four pairs
        // of old and new bit, so each operation's whole truth table is checked.
        Bitmap d = Mono({"011", "001"});
        const std::vector<std::string> before = Bits(d);
        auto sd = Memory(s), dd = Memory(d);
        sd->SetBkColor(kRed);
        dd->SetBkColor(kNavy);  // the destination's colours must not matter
        ASSERT_TRUE(dd->BitBlt(0, 0, 3, 2, sd.get(), 0, 0, c.rop));
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 3; ++x) {
                // Bits are widened to 0 or 0xFFFFFF so that the COLORREF model in kRops serves for
                // one-bit pixels too. A nonzero result stands for 1.
                const COLORREF sv = expected[y][x] == '1' ? 0xFFFFFF : 0;
                const COLORREF dv = before[y][x] == '1' ? 0xFFFFFF : 0;
                EXPECT_EQ(d.GetBit(x, y), c.apply(dv, sv) ? 1 : 0) << x << "," << y;
            }
    }
}

// Between two one-bit bitmaps no colour translation may take place. The two patterns put all four
// pairs of bits in the first row, and the colours set here are the reverse of the defaults, so a
// transfer that went through colours would show up as inverted bits.
TEST(BlitTest, MonoToMonoCopiesBitsWhateverTheColours) {
    for (const RopCase& c : kRops) {
        SCOPED_TRACE(c.name);
        Bitmap s = Mono({"0011", "0101"});
        Bitmap d = Mono({"0101", "0011"});
        const std::vector<std::string> before = Bits(d);
        auto sd = Memory(s), dd = Memory(d);
        sd->SetBkColor(kBlack);
        dd->SetTextColor(kWhite);
        dd->SetBkColor(kBlack);
        ASSERT_TRUE(dd->BitBlt(0, 0, 4, 2, sd.get(), 0, 0, c.rop));
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 4; ++x) {
                // The source is not written by the transfer, so it can be read back afterwards;
                // the destination needs the copy made beforehand.
                const COLORREF sv = s.GetPixel(x, y);
                const COLORREF dv = before[y][x] == '1' ? 0xFFFFFF : 0;
                EXPECT_EQ(d.GetPixel(x, y), c.apply(dv, sv)) << x << "," << y;
            }
    }
}

// An overlay must show, over any background, what the same operations would
// have made of a colour bitmap holding that background.
TEST(BlitTest, OverlayComposesOperationsExactlyOverAnyBackground) {
    // The source pixels mix full, empty and partial bytes, so a pixel may keep some background
    // bits and replace others. A single opaque or transparent flag per pixel could not pass.
    Bitmap s1 = Color({{0x00FF00, 0xF0F0F0}, {0x000000, 0xFFFFFF}});
    Bitmap s2 = Color({{0x0F0F0F, 0x000000}, {0xABCDEF, 0x808080}});
    const COLORREF backgrounds[] = {kBlack, kWhite, 0x3366CC, 0xC0FFEE};
    for (const RopCase& a : kRops)
        for (const RopCase& b : kRops) {
            SCOPED_TRACE(std::string(a.name) + " then " + b.name);
            // Operations accumulate in an overlay, so each pair starts on a fresh one.
            Bitmap ov = Bitmap::Create(Kind::Overlay, 2, 2);
            auto od = Memory(ov), d1 = Memory(s1), d2 = Memory(s2);
            // The order counts. At (0,0) over 0x3366CC, SRCAND then SRCPAINT gives 0x006600 |
            // 0x0F0F0F = 0x0F6F0F, while SRCPAINT then SRCAND gives 0x33FFCC & 0x0F0F0F =
            // 0x030F0C.
            ASSERT_TRUE(od->BitBlt(0, 0, 2, 2, d1.get(), 0, 0, a.rop));
            ASSERT_TRUE(od->BitBlt(0, 0, 2, 2, d2.get(), 0, 0, b.rop));
            // The overlay is finished before a background is chosen, and the same overlay is read
            // over each one. The result therefore has to keep its dependence on the background
            // instead of settling it while drawing.
            for (COLORREF bg : backgrounds)
                for (LONG y = 0; y < 2; ++y)
                    for (LONG x = 0; x < 2; ++x) {
                        const COLORREF want =
                            b.apply(a.apply(bg, s1.GetPixel(x, y)), s2.GetPixel(x, y));
                        EXPECT_EQ(gdi_test::OverBackground(ov, x, y, bg), want);
                    }
        }
}

TEST(BlitTest, FreshOverlayIsTransparentAndOpaqueWhereverCopied) {
    Bitmap ov = Bitmap::Create(Kind::Overlay, 3, 1);
    for (LONG x = 0; x < 3; ++x) EXPECT_TRUE(ov.IsTransparent(x, 0));
    Bitmap s = Color({{kBlack}});
    auto od = Memory(ov), sd = Memory(s);
    // Only column 1 is written, so columns 0 and 2 show that a copy leaves its neighbours
    // transparent.
    ASSERT_TRUE(od->BitBlt(1, 0, 1, 1, sd.get(), 0, 0, gdi::SRCCOPY));
    EXPECT_TRUE(ov.IsTransparent(0, 0));
    EXPECT_FALSE(ov.IsTransparent(1, 0));  // opaque black, not "nothing"
    EXPECT_TRUE(ov.IsTransparent(2, 0));
}

// The sprite fixture: a 4x3 cat with a black background, its mask and its
// outline.
struct Sprite {
    // The image is black exactly where the mask holds 1. That must stay so: SRCPAINT ORs these
    // pixels into the background, and a nonzero value there would tint it.
    Bitmap image = Color({{kBlack, kSilver, kGrey, kBlack},
                          {kSilver, kSilver, kSilver, kGrey},
                          {kBlack, kGrey, kBlack, kBlack}});
    // A one keeps the background and a zero clears it for the image.
    Bitmap mask = Mono({"1001", "0000", "1011"});
    // The outline has the opposite sense: a one is a line to paint. That is why DrawOutline
    // inverts it before using it as a mask.
    Bitmap outline = Mono({"0010", "0001", "0100"});
};

// Colour mode: mask with SRCAND, image with SRCPAINT, on a fresh target.
void DrawColour(Sprite& sp, DC& target, LONG x, LONG y, LONG w, LONG h) {
    // Image and mask need a context each, as a context holds one selected bitmap at a time.
    auto img = DC::CreateCompatibleDC(&target);
    img->SelectObject(&sp.image);
    auto msk = DC::CreateCompatibleDC(&target);
    msk->SelectObject(&sp.mask);
    // This relies on the target still having black text on a white background, so zero bits AND
    // with black and clear, and one bits AND with white and keep. A target already used by
    // DrawOutline has another background colour and would give a wrong mask.
    target.StretchBlt(x, y, w, h, msk.get(), 0, 0, 4, 3, gdi::SRCAND);
    // The image must come second. Over 0x2060A0 a silver pixel goes to 0 and then to 0xC0C0C0; in
    // the other order the mask would wipe the image out again.
    target.StretchBlt(x, y, w, h, img.get(), 0, 0, 4, 3, gdi::SRCPAINT);
}

// Outline mode: inverted outline into a fresh monochrome mask, SRCAND, then
// the outline in `colour` with SRCPAINT.
void DrawOutline(Sprite& sp, DC& target, LONG x, LONG y, COLORREF colour) {
    auto img = DC::CreateCompatibleDC(&target);
    img->SelectObject(&sp.outline);
    BITMAP info;
    // A fatal assertion in this helper returns from the helper alone; the calling test goes on to
    // its own checks.
    ASSERT_NE(sp.outline.GetObject(&info), 0);
    // The mask takes its size from the outline. It gets no initial bits, which does not matter
    // because NOTSRCCOPY ignores the destination and writes all 4 x 3 pixels.
    Bitmap maskBits = gdi::CreateBitmap(info.bmWidth, info.bmHeight, info.bmPlanes, 1, nullptr);
    auto msk = DC::CreateCompatibleDC(&target);
    msk->SelectObject(&maskBits);
    // The copy that follows is one-bit to one-bit, so this colour must not affect it.
    msk->SetBkColor(kBlack);
    // The first outline row 0010 becomes 1101: zero on the line, one around it.
    ASSERT_TRUE(msk->BitBlt(0, 0, 4, 3, img.get(), 0, 0, gdi::NOTSRCCOPY));
    // This has to run before the target's colours change below, because the mask needs black for
    // zero and white for one. It clears the line pixels to black and leaves the rest alone.
    target.StretchBlt(x, y, 4, 3, msk.get(), 0, 0, 4, 3, gdi::SRCAND);
    // From here a one bit means the outline colour. The line pixels are already 0, so ORing the
    // colour in yields exactly that colour.
    target.SetBkColor(colour);
    // Zero bits must expand to black, the value that changes nothing under SRCPAINT; another text
    // colour would tint everything around the lines.
    target.SetTextColor(kBlack);
    target.StretchBlt(x, y, 4, 3, img.get(), 0, 0, 4, 3, gdi::SRCPAINT);
}

TEST(CatMaskingTest, ColourModeShowsImageInsideMaskAndBackgroundAround) {
    Sprite sp;
    constexpr COLORREF kBg = 0x2060A0;
    Bitmap surface = gdi_test::Filled(Kind::Color, 6, 5, kBg);
    // The surface is 6 x 5 and the cat is drawn at (1,1), which leaves a border of one pixel on
    // every side to reveal drawing outside the rectangle.
    auto dc = DC::ForSurface(&surface, POINT{0, 0}, gdi::Region(RECT{0, 0, 6, 5}));
    DrawColour(sp, *dc, 1, 1, 4, 3);
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            // The test of inside comes first so that the mask is read only at coordinates within
            // the sprite.
            const bool opaque = inside && sp.mask.GetBit(x - 1, y - 1) == 0;
            EXPECT_EQ(surface.GetPixel(x, y), opaque ? sp.image.GetPixel(x - 1, y - 1) : kBg)
                << x << "," << y;
        }
}

// Around the cat both steps leave a pixel as it was, AND with white and OR with black, so the
// overlay must still call it transparent although two transfers covered it. Inside, the AND with
// black removes the background for good.
TEST(CatMaskingTest, ColourModeOnOverlayLeavesTransparencyAroundTheCat) {
    Sprite sp;
    Bitmap ov = Bitmap::Create(Kind::Overlay, 4, 3);
    auto dc = DC::ForSurface(&ov, POINT{0, 0}, gdi::Region(RECT{0, 0, 4, 3}));
    DrawColour(sp, *dc, 0, 0, 4, 3);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 4; ++x) {
            const bool opaque = sp.mask.GetBit(x, y) == 0;
            EXPECT_EQ(ov.IsTransparent(x, y), !opaque) << x << "," << y;
            if (opaque) {
                EXPECT_EQ(ov.GetPixel(x, y), sp.image.GetPixel(x, y));
                // An opaque pixel shows the image whatever lies below, so an arbitrary background
                // is enough to detect leftover dependence on it.
                EXPECT_EQ(gdi_test::OverBackground(ov, x, y, 0x123456), sp.image.GetPixel(x, y));
            }
        }
}

TEST(CatMaskingTest, OutlineModePaintsOnlyTheLinesInTheOutlineColour) {
    for (Kind kind : {Kind::Color, Kind::Overlay}) {
        Sprite sp;
        constexpr COLORREF kBg = 0x2060A0;
        // The colour surface gets a known background to compare with, while the overlay stays as
        // created, because there "untouched" is checked as transparency.
        Bitmap surface =
            kind == Kind::Color ? gdi_test::Filled(kind, 4, 3, kBg) : Bitmap::Create(kind, 4, 3);
        auto dc = DC::ForSurface(&surface, POINT{0, 0}, gdi::Region(RECT{0, 0, 4, 3}));
        DrawOutline(sp, *dc, 0, 0, kNavy);
        EXPECT_EQ(dc->GetBkColor(), kNavy);  // the target keeps it for the tick
        for (LONG y = 0; y < 3; ++y)
            for (LONG x = 0; x < 4; ++x) {
                const bool line = sp.outline.GetBit(x, y) == 1;
                if (kind == Kind::Color) {
                    EXPECT_EQ(surface.GetPixel(x, y), line ? kNavy : kBg) << x << "," << y;
                } else {
                    EXPECT_EQ(surface.IsTransparent(x, y), !line) << x << "," << y;
                    if (line) {
                        EXPECT_EQ(surface.GetPixel(x, y), kNavy);
                    }
                }
            }
    }
}

// A source whose column x holds colour x and row y holds colour y shows which
// source pixel each destination pixel took.
Bitmap Coordinates(LONG w, LONG h) {
    // RGB keeps eight bits per channel, so positions are distinct only up to 256 columns and rows.
    // Pixel (5,2) holds 0x000205.
    Bitmap b = Bitmap::Create(Kind::Color, w, h);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) b.SetPixel(x, y, RGB(x, y, 0));
    return b;
}

// The rule is source = x * ws / w, rounded down. From 29 to 43 columns, destination 0 and 1 take
// source 0, destination 2 takes source 1 and destination 42 takes 1218 / 43 = 28, the last. From
// 30 to 7, destination 6 takes source 25, so the columns after it are skipped.
TEST(StretchTest, DestinationPixelTakesSourcePixelByIntegerDivision) {
    struct Case {
        LONG ws, hs, w, h;
    };
    // Factors 1, 1.5 (29 -> 43, 30 -> 45) and 3, and a reduction.
    const Case cases[] = {{29, 30, 29, 30}, {29, 30, 43, 45}, {3, 2, 9, 6}, {30, 30, 7, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ws << "x" << c.hs << " -> " << c.w << "x" << c.h);
        Bitmap s = Coordinates(c.ws, c.hs);
        Bitmap d = Bitmap::Create(Kind::Color, c.w, c.h);
        auto sd = Memory(s), dd = Memory(d);
        ASSERT_TRUE(dd->StretchBlt(0, 0, c.w, c.h, sd.get(), 0, 0, c.ws, c.hs, gdi::SRCCOPY));
        for (LONG y = 0; y < c.h; ++y)
            for (LONG x = 0; x < c.w; ++x)
                ASSERT_EQ(d.GetPixel(x, y), RGB(x * c.ws / c.w, y * c.hs / c.h, 0))
                    << x << "," << y;
    }
}

// Rows wider than the transfer's working chunks, stretched and copied onto
// themselves, keep every column in place.
TEST(StretchTest, WideRowsKeepEveryColumn) {
    constexpr LONG kW = 1500;
    Bitmap s = Bitmap::Create(Kind::Color, kW, 1);
    // The column number is stored as the whole COLORREF, since a single channel would repeat after
    // 256 columns.
    for (LONG x = 0; x < kW; ++x) s.SetPixel(x, 0, static_cast<COLORREF>(x));
    Bitmap d = Bitmap::Create(Kind::Color, 2000, 1);
    auto sd = Memory(s), dd = Memory(d);
    // The rectangle starts left of the bitmap, and the division must still count from -7 rather
    // than from the first visible column. Column 0 therefore takes 3 + 7 * 1400 / 2100 = 7, and
    // column 1999 takes 3 + 1337 = 1340.
    ASSERT_TRUE(dd->StretchBlt(-7, 0, 2100, 1, sd.get(), 3, 0, 1400, 1, gdi::SRCCOPY));
    for (LONG x = 0; x < 2000; ++x)
        ASSERT_EQ(d.GetPixel(x, 0), static_cast<COLORREF>(3 + (x + 7) * 1400 / 2100)) << x;
    // One shift to the left and two to the right, each leaving source and destination overlapping
    // in the same row. A copy that ran in a fixed direction, or saved only part of the row, would
    // read columns it had already overwritten.
    for (LONG shift : {-600, 5, 700}) {
        Bitmap b = Bitmap::Create(Kind::Color, kW, 1);
        for (LONG x = 0; x < kW; ++x) b.SetPixel(x, 0, static_cast<COLORREF>(x));
        auto bd = Memory(b);
        ASSERT_TRUE(bd->BitBlt(shift, 0, kW, 1, bd.get(), 0, 0, gdi::SRCCOPY));
        // The bounds cover just the columns that received a copy: 0 to 899 for -600, and 700 to
        // 1499 for 700.
        for (LONG x = std::max<LONG>(0, shift); x < std::min(kW, kW + shift); ++x)
            ASSERT_EQ(b.GetPixel(x, 0), static_cast<COLORREF>(x - shift)) << shift << " " << x;
    }
}

TEST(StretchTest, MonoMaskStretchedThreeTimesKeepsBlocks) {
    Bitmap m = Mono({"01", "10"});
    Bitmap d = gdi_test::Filled(Kind::Color, 6, 6, kWhite);
    auto md = Memory(m), dd = Memory(d);
    ASSERT_TRUE(dd->StretchBlt(0, 0, 6, 6, md.get(), 0, 0, 2, 2, gdi::SRCAND));
    // The 2 x 2 pattern holds column XOR row, so dividing by 3 finds the source bit. A one keeps
    // the white and a zero clears to black.
    for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 6; ++x)
            EXPECT_EQ(d.GetPixel(x, y), ((x / 3) ^ (y / 3)) ? kWhite : kBlack);
}

TEST(ClipTest, TransferIsClippedToDestinationSourceAndRegion) {
    Bitmap s = Coordinates(4, 4);
    auto sd = Memory(s);
    struct Case {
        const char* name;
        LONG x, y, w, h, xs, ys;
    };
    const Case cases[] = {
        {"partly left and above the destination", -2, -1, 4, 4, 0, 0},
        {"partly right and below", 4, 3, 4, 4, 0, 0},
        {"source partly outside its bitmap", 0, 0, 4, 4, -1, 2},
        {"fully outside the destination", 10, 0, 4, 4, 0, 0},
        {"fully outside the source", 0, 0, 4, 4, 4, 0},
    };
    // Transfers that miss the bitmap altogether still return true; having nothing to draw is not a
    // failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap d = gdi_test::Filled(Kind::Color, 5, 5, kWhite);
        auto dd = Memory(d);
        EXPECT_TRUE(dd->BitBlt(c.x, c.y, c.w, c.h, sd.get(), c.xs, c.ys, gdi::SRCCOPY));
        for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 5; ++x) {
                // i and j are offsets within the transfer, and a pixel is drawn when both its
                // offset and its source position are in range. In the third case, xs = -1 and ys =
                // 2, columns 1 to 3 of rows 0 and 1 are drawn and (1,0) takes source (0,2):
                // cutting the source's left edge must not shift the picture.
                const LONG i = x - c.x, j = y - c.y, sx = c.xs + i, sy = c.ys + j;
                const bool drawn = i >= 0 && i < c.w && j >= 0 && j < c.h && sx >= 0 && sx < 4 &&
                                   sy >= 0 && sy < 4;
                EXPECT_EQ(d.GetPixel(x, y), drawn ? RGB(sx, sy, 0) : kWhite) << x << "," << y;
            }
    }
}

TEST(ClipTest, SurfaceHonoursOriginAndClipAndReportsDamageInBitmapCoordinates) {
    Bitmap surface = gdi_test::Filled(Kind::Color, 8, 6, kWhite);
    // The clip is in the context's own coordinates and has two separate parts, so the gap between
    // them must stay white.
    gdi::Region clip(RECT{0, 0, 3, 3});
    clip.Union(gdi::Region(RECT{4, 1, 6, 2}));
    std::vector<RECT> damage;
    auto dc =
        DC::ForSurface(&surface, POINT{2, 1}, clip, [&](const RECT& r) { damage.push_back(r); });
    Bitmap s = gdi_test::Filled(Kind::Color, 8, 8, kRed);
    auto sd = Memory(s);
    // The red square covers -1 to 6 in both directions, more than the clip, so the clip alone
    // decides what is painted.
    ASSERT_TRUE(dc->BitBlt(-1, -1, 8, 8, sd.get(), 0, 0, gdi::SRCCOPY));
    // The rectangles are merged before comparing, which leaves the number and order of the reports
    // open and fixes only the area they cover.
    gdi::Region painted;
    for (const RECT& r : damage) painted.Union(gdi::Region(r));
    gdi::Region expected = clip;
    // The origin (2,1) moves the clip's parts to {2,1,5,4} and {6,2,8,3} in bitmap coordinates.
    expected.Offset(2, 1);
    EXPECT_EQ(painted, expected);
    for (LONG y = 0; y < 6; ++y)
        for (LONG x = 0; x < 8; ++x)
            EXPECT_EQ(surface.GetPixel(x, y), expected.Contains(x, y) ? kRed : kWhite)
                << x << "," << y;
}

TEST(ClipTest, HugeExtentsCostOnlyTheVisibleAreaAndDoNotOverflow) {
    Bitmap s = Coordinates(30, 30);
    auto sd = Memory(s);
    Bitmap d = gdi_test::Filled(Kind::Color, 16, 16, kWhite);
    auto dd = Memory(d);
    // A size factor gone wild: the whole surface shows source pixel (0, 0).
    ASSERT_TRUE(dd->StretchBlt(0, 0, kLongMax, kLongMax, sd.get(), 0, 0, 30, 30, gdi::SRCCOPY));
    for (LONG y = 0; y < 16; ++y)
        for (LONG x = 0; x < 16; ++x) ASSERT_EQ(d.GetPixel(x, y), RGB(0, 0, 0));
    // Positions and extents at the ends of the range draw nothing and end.
    d = gdi_test::Filled(Kind::Color, 16, 16, kWhite);  // still selected in dd
    // The extent ends at kLongMin + kLongMax = -1, just left of the bitmap.
    EXPECT_TRUE(dd->StretchBlt(kLongMin, kLongMin, kLongMax, kLongMax, sd.get(), 0, 0, 30, 30,
                               gdi::SRCCOPY));
    // Here the right edge, start plus width, does not fit in a LONG; if it wrapped, the clipping
    // would work on a false rectangle.
    EXPECT_TRUE(dd->StretchBlt(kLongMax, 0, kLongMax, 16, sd.get(), 0, 0, 30, 30, gdi::SRCCOPY));
    EXPECT_TRUE(dd->StretchBlt(0, 0, 16, 16, sd.get(), kLongMin, kLongMax, kLongMax, kLongMax,
                               gdi::SRCCOPY));
    EXPECT_EQ(d.GetPixel(0, 0), kWhite);
    // Column 0 is the last but one of an extent reaching in from far left:
    // it takes the source's last column.
    EXPECT_TRUE(dd->StretchBlt(kLongMin + 2, 0, kLongMax, 1, sd.get(), 0, 0, 30, 1, gdi::SRCCOPY));
    // The extent ends at kLongMin + 2 + kLongMax = 1, so column 0 is inside at offset kLongMax -
    // 1. That offset times 30, divided by kLongMax, rounds down to 29, though the product itself
    // exceeds a LONG.
    EXPECT_EQ(d.GetPixel(0, 0), RGB(29, 0, 0));
    EXPECT_EQ(d.GetPixel(1, 0), kWhite);
}

TEST(BlitTest, NothingIsDrawnForEmptyExtentsOrInvalidTransfers) {
    Bitmap s = Color({{kRed, kRed}});
    Bitmap ov = Bitmap::Create(Kind::Overlay, 2, 1);
    Bitmap d = Color({{kWhite, kWhite}});
    auto sd = Memory(s), od = Memory(ov), dd = Memory(d);
    auto none = DC::CreateCompatibleDC(nullptr);
    Bitmap empty;
    auto ed = Memory(empty);
    // Zero and negative extents succeed without drawing, and no mirroring takes place. The calls
    // below that expect false lack a usable source or destination, or use an unsupported pairing
    // or operation.
    EXPECT_TRUE(dd->BitBlt(0, 0, 0, 1, sd.get(), 0, 0, gdi::SRCCOPY));
    EXPECT_TRUE(dd->BitBlt(0, 0, 2, -1, sd.get(), 0, 0, gdi::SRCCOPY));
    EXPECT_TRUE(dd->StretchBlt(0, 0, 2, 1, sd.get(), 0, 0, -2, 1, gdi::SRCCOPY));
    EXPECT_FALSE(dd->BitBlt(0, 0, 2, 1, nullptr, 0, 0, gdi::SRCCOPY));
    EXPECT_FALSE(dd->BitBlt(0, 0, 2, 1, none.get(), 0, 0, gdi::SRCCOPY));
    EXPECT_FALSE(dd->BitBlt(0, 0, 2, 1, ed.get(), 0, 0, gdi::SRCCOPY));
    // An overlay is refused as the source of a copy into a colour bitmap.
    EXPECT_FALSE(dd->BitBlt(0, 0, 2, 1, od.get(), 0, 0, gdi::SRCCOPY));
    EXPECT_FALSE(dd->BitBlt(0, 0, 2, 1, sd.get(), 0, 0, 0x00F00021 /* PATCOPY */));
    EXPECT_FALSE(none->BitBlt(0, 0, 2, 1, sd.get(), 0, 0, gdi::SRCCOPY));
    // One check at the end suffices, since the destination is white throughout and a single stray
    // red pixel from an earlier call would remain.
    EXPECT_EQ(Pixels(d), (std::vector<std::vector<COLORREF>>{{kWhite, kWhite}}));
}

TEST(BlitTest, OverlappingCopyWithinOneBitmapReadsTheOriginalPixels) {
    for (int dx : {-1, 1}) {
        for (int dy : {-1, 0, 1}) {
            SCOPED_TRACE(testing::Message() << dx << "," << dy);
            Bitmap b = Coordinates(4, 4);
            auto dc = Memory(b);
            // With dx = 1 and dy = 0, columns 1 and 2 move to 2 and 3. Going left to right would
            // overwrite column 2 before reading it and put 1 in column 3 instead of 2; dx = -1
            // catches the opposite order.
            ASSERT_TRUE(dc->BitBlt(1 + dx, 1 + dy, 2, 2, dc.get(), 1, 1, gdi::SRCCOPY));
            for (LONG y = 0; y < 2; ++y)
                for (LONG x = 0; x < 2; ++x)
                    EXPECT_EQ(b.GetPixel(1 + dx + x, 1 + dy + y), RGB(1 + x, 1 + y, 0));
        }
    }
}

// The masking sequences depend on these defaults, which make a one-bit mask work with SRCAND
// without setting colours first.
TEST(DcTest, FreshContextHasBlackTextOnWhiteAndSettersReturnThePrevious) {
    auto dc = DC::CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc->GetTextColor(), kBlack);
    EXPECT_EQ(dc->GetBkColor(), kWhite);
    EXPECT_EQ(dc->SetBkColor(kNavy), kWhite);
    EXPECT_EQ(dc->SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc->GetBkColor(), kNavy);
    EXPECT_EQ(dc->GetTextColor(), kRed);
}

TEST(DcTest, SelectObjectReturnsThePreviousBitmapAndHoldsOneContextPerBitmap) {
    Bitmap a = Bitmap::Create(Kind::Color, 1, 1), b = Bitmap::Create(Kind::Monochrome, 1, 1);
    auto dc = DC::CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc->SelectObject(&a), nullptr);
    EXPECT_EQ(dc->SelectObject(&b), &a);
    EXPECT_EQ(dc->GetSelectedBitmap(), &b);
    auto other = DC::CreateCompatibleDC(nullptr);
    // A refusal returns null, and so does a first successful selection, so GetSelectedBitmap is
    // needed to tell them apart.
    EXPECT_EQ(other->SelectObject(&b), nullptr);  // b is taken
    EXPECT_EQ(other->GetSelectedBitmap(), nullptr);
    // Selecting b into dc released a, so this succeeds, and its null only says that nothing was
    // selected before.
    EXPECT_EQ(other->SelectObject(&a), nullptr);
    EXPECT_EQ(other->GetSelectedBitmap(), &a);
    // Selecting null gives the bitmap up, which frees b for the other context in the next call.
    EXPECT_EQ(dc->SelectObject(nullptr), &b);
    EXPECT_EQ(other->SelectObject(&b), &a);
}

TEST(DcTest, BitmapGoneWhileSelectedLeavesTheContextWithout) {
    auto dc = DC::CreateCompatibleDC(nullptr);
    {
        // The inner scope destroys the bitmap while dc still has it selected; afterwards the
        // context must report none instead of keeping a dangling pointer.
        Bitmap b = Bitmap::Create(Kind::Color, 2, 2);
        dc->SelectObject(&b);
    }
    EXPECT_EQ(dc->GetSelectedBitmap(), nullptr);
    Bitmap s = Color({{kRed}});
    auto sd = Memory(s);
    EXPECT_FALSE(dc->BitBlt(0, 0, 1, 1, sd.get(), 0, 0, gdi::SRCCOPY));
}

TEST(DcTest, FillsAreClippedAndOpaqueOnOverlays) {
    Bitmap ov = Bitmap::Create(Kind::Overlay, 4, 2);
    std::vector<RECT> damage;
    auto dc = DC::ForSurface(&ov, POINT{1, 0}, gdi::Region(RECT{0, 0, 2, 2}),
                             [&](const RECT& r) { damage.push_back(r); });
    // Clipped to {0,0,2,1} and moved by the origin (1,0), this paints bitmap columns 1 and 2 of
    // row 0, which is the damage reported.
    dc->FillSolidRect(RECT{-5, -5, 50, 1}, kBlack);
    EXPECT_EQ(damage, (std::vector<RECT>{{1, 0, 3, 1}}));
    for (LONG x = 0; x < 4; ++x) {
        EXPECT_EQ(ov.IsTransparent(x, 0), x == 0 || x == 3) << x;
        EXPECT_TRUE(ov.IsTransparent(x, 1));
    }
    // Logical column 1 is bitmap column 2, so only that half of the black fill is taken back.
    dc->ClearToTransparent(RECT{1, 0, 2, 2});
    EXPECT_FALSE(ov.IsTransparent(1, 0));
    EXPECT_TRUE(ov.IsTransparent(2, 0));

    Bitmap c = Bitmap::Create(Kind::Color, 2, 1);
    auto cd = Memory(c);
    cd->FillSolidRect(RECT{1, 0, 2, 1}, kRed);
    cd->ClearToTransparent(RECT{0, 0, 2, 1});  // no overlay: no effect
    EXPECT_EQ(Pixels(c), (std::vector<std::vector<COLORREF>>{{kBlack, kRed}}));
}

TEST(DcTest, SelectedClipIsIntersectedWithTheSurfaceClip) {
    Bitmap b = gdi_test::Filled(Kind::Color, 4, 1, kWhite);
    auto dc = DC::ForSurface(&b, POINT{0, 0}, gdi::Region(RECT{0, 0, 3, 1}));
    const gdi::Region user(RECT{2, 0, 4, 1});
    // The surface allows columns 0 to 2 and the selection 2 and 3, which leaves column 2.
    EXPECT_EQ(dc->SelectClipRgn(&user), gdi::SIMPLEREGION);
    dc->FillSolidRect(RECT{0, 0, 4, 1}, kRed);
    EXPECT_EQ(Pixels(b), (std::vector<std::vector<COLORREF>>{{kWhite, kWhite, kRed, kWhite}}));
    // Null removes the selected clip but not the surface's own, so column 3 stays white in the
    // next fill.
    EXPECT_EQ(dc->SelectClipRgn(nullptr), gdi::SIMPLEREGION);
    dc->FillSolidRect(RECT{0, 0, 4, 1}, kNavy);
    EXPECT_EQ(Pixels(b), (std::vector<std::vector<COLORREF>>{{kNavy, kNavy, kNavy, kWhite}}));
    RECT box;
    EXPECT_EQ(dc->GetClipBox(&box), gdi::SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 3, 1}));
    // A selection that misses the surface clip leaves an empty region, and that is reported as its
    // own kind.
    const gdi::Region outside(RECT{5, 0, 6, 1});
    EXPECT_EQ(dc->SelectClipRgn(&outside), gdi::NULLREGION);
}

}  // namespace
