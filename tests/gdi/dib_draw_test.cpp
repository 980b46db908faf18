// StretchDIBits: every depth, source coordinates from the picture's lower
// left, stretching, clipping, and pixel blocks shorter than the picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dib.h"
#include "tests/gdi/dib_builder.h"
#include "tests/gdi/gdi_test_util.h"

namespace {

using gdi::Bitmap;
using gdi::BITMAPINFO;
using gdi_test::DibLayout;
using gdi_test::Quad;
using Kind = Bitmap::Kind;

// Fills the targets before drawing. It differs from every colour in kWant, so a pixel still
// holding it was not drawn.
constexpr COLORREF kGrey = RGB(192, 192, 192);

// A picture held as the background reader holds it: a full info block and a
// pixel block of its own length.
struct Picture {
    // Value-initialised, so table entries that the header bytes do not reach stay zero.
    BITMAPINFO info{};
    std::vector<std::uint8_t> bits;
    explicit Picture(const DibLayout& s) {
        const std::vector<std::uint8_t> head = gdi_test::MakeDibHeader(s);
        // The copy is not bounded here: header, masks and table together must fit in a BITMAPINFO.
        std::memcpy(static_cast<void*>(&info), head.data(), head.size());
        bits = gdi_test::MakeDibBits(s);
    }
    int Draw(gdi::DC* dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs,
             size_t size = SIZE_MAX) const {
        // The size can only shorten the block; min keeps a larger value, such as the default, from
        // claiming bytes beyond the vector.
        return gdi::StretchDIBits(dc, x, y, w, h, xs, ys, ws, hs, bits.data(),
                                  std::min(size, bits.size()), &info, gdi::DIB_RGB_COLORS,
                                  gdi::SRCCOPY);
    }
};

// Pixels by row from the top as COLORREF, 3 x 2, for each depth.
const std::vector<std::vector<COLORREF>> kWant = {
    {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
    {RGB(0, 0, 0), RGB(255, 255, 255), RGB(8, 16, 24)}};

// Five bits remain of each channel, with red highest: RGB(8, 16, 24) becomes 1, 2 and 3, and so
// the word 0x443.
std::uint32_t Word555(COLORREF c) {
    return ((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3);
}
// A COLORREF has red in its low byte and the layouts want it in the high one, so RGB(8, 16, 24)
// becomes 0x081018.
std::uint32_t Stored(COLORREF c) {
    return (std::uint32_t{GetRValue(c)} << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The order of the layouts is part of the contract: tests pick [1] for 8 bits and [3] for 24.
// Insert new depths at the end.
std::vector<DibLayout> AllDepths() {
    std::vector<gdi::RGBQUAD> table;
    for (const auto& row : kWant)
        for (COLORREF c : row) table.push_back(Quad(c));
    std::vector<DibLayout> layouts;
    // The table lists the picture's colours row by row, so the six pixels use the six entries in
    // turn and a wrong index shows as a wrong colour.
    const std::vector<std::vector<std::uint32_t>> indices = {{0, 1, 2}, {3, 4, 5}};
    layouts.push_back({3, 2, 4, table, indices});
    layouts.push_back({3, 2, 8, table, indices});
    std::vector<std::vector<std::uint32_t>> direct(2), w16(2);
    for (size_t y = 0; y < 2; ++y)
        for (COLORREF c : kWant[y]) {
            direct[y].push_back(Stored(c));
            w16[y].push_back(Word555(c));
        }
    layouts.push_back({3, 2, 16, {}, w16});
    layouts.push_back({3, 2, 24, {}, direct});
    layouts.push_back({3, 2, 32, {}, direct});
    return layouts;
}

TEST(StretchDIBitsTest, EveryDepthDrawsUnscaledAtThePoint) {
    for (const DibLayout& layout : AllDepths()) {
        SCOPED_TRACE(testing::Message() << layout.bpp << " bits");
        Picture pic(layout);
        Bitmap b = gdi_test::Filled(Kind::Color, 5, 4, kGrey);
        auto dc = gdi_test::Memory(b);
        // The result counts source lines, two here.
        EXPECT_EQ(pic.Draw(dc.get(), 1, 1, 3, 2, 0, 0, 3, 2), 2);
        for (LONG y = 0; y < 4; ++y)
            for (LONG x = 0; x < 5; ++x) {
                const bool in = x >= 1 && x < 4 && y >= 1 && y < 3;
                COLORREF want = in ? kWant[y - 1][x - 1] : kGrey;
                // The widening is value * 255 / 31, rounded down. RGB(8, 16, 24) gives 1, 2 and 3,
                // which widen back to 8, 16 and 24, and a full channel gives 255 again.
                if (in && layout.bpp == 16)  // five bits a channel, widened
                    want = RGB((GetRValue(want) >> 3) * 255 / 31, (GetGValue(want) >> 3) * 255 / 31,
                               (GetBValue(want) >> 3) * 255 / 31);
                EXPECT_EQ(b.GetPixel(x, y), want) << x << "," << y;
            }
    }
    // One bit through its table, with an index past a one-entry table black.
    Picture mono(
        {9, 1, 1, {Quad(RGB(10, 20, 30)), Quad(RGB(200, 100, 50))}, {{0, 1, 1, 0, 0, 0, 0, 0, 1}}});
    // Index 7 points past the single table entry and must come out black, without disturbing the
    // valid pixel beside it.
    Picture shortTable({2, 1, 8, {Quad(RGB(1, 2, 3))}, {{0, 7}}});
    Bitmap b = Bitmap::Create(Kind::Color, 9, 2);
    auto dc = gdi_test::Memory(b);
    mono.Draw(dc.get(), 0, 0, 9, 1, 0, 0, 9, 1);
    shortTable.Draw(dc.get(), 0, 1, 2, 1, 0, 0, 2, 1);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(b.GetPixel(1, 0), RGB(200, 100, 50));
    EXPECT_EQ(b.GetPixel(8, 0), RGB(200, 100, 50));  // past the first byte
    EXPECT_EQ(b.GetPixel(0, 1), RGB(1, 2, 3));
    EXPECT_EQ(b.GetPixel(1, 1), RGB(0, 0, 0));
}

TEST(StretchDIBitsTest, SourceRectangleCountsFromThePicturesLowerLeftUnlessTopDown) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        DibLayout layout = AllDepths()[3];  // 24 bits
        // Only the sign changes. The layout's rows still run from the top, and the writer stores
        // them in that order instead of bottom first.
        if (topDown) layout.height = -layout.height;
        Picture pic(layout);
        Bitmap b = gdi_test::Filled(Kind::Color, 2, 1, kGrey);
        auto dc = gdi_test::Memory(b);
        // The source rectangle starts at column 1 of row 0, is two wide and one high, and so
        // returns one line.
        EXPECT_EQ(pic.Draw(dc.get(), 0, 0, 2, 1, 1, 0, 2, 1), 1);
        // Row 0 of the source rectangle is the bottom row, or the top row.
        const auto& row = topDown ? kWant[0] : kWant[1];
        // Bottom-up this is white and then RGB(8, 16, 24); top-down it is green and then blue.
        EXPECT_EQ(b.GetPixel(0, 0), row[1]);
        EXPECT_EQ(b.GetPixel(1, 0), row[2]);
    }
}

TEST(StretchDIBitsTest, StretchesByNearestNeighbour) {
    Picture pic(AllDepths()[3]);
    Bitmap b = Bitmap::Create(Kind::Color, 7, 5);
    auto dc = gdi_test::Memory(b);
    // The count stays at the two source lines although five rows are painted.
    EXPECT_EQ(pic.Draw(dc.get(), 0, 0, 7, 5, 0, 0, 3, 2), 2);
    // Rows 0 to 2 take picture row 0 and rows 3 and 4 take row 1; columns split 3, 2 and 2. Both
    // divisions count from the upper left of the destination.
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 7; ++x) EXPECT_EQ(b.GetPixel(x, y), kWant[y * 2 / 5][x * 3 / 7]);
}

TEST(StretchDIBitsTest, DrawsOnlyInsideTheClipAndTheBitmapAndReportsThatDamage) {
    // A picture much larger than the surface, behind a small invalid area.
    DibLayout layout{64, 48, 24, {}, {}};
    for (int y = 0; y < 48; ++y) {
        layout.rows.emplace_back();
        // Each pixel carries its own position, so a shifted or wrongly flipped part of the picture
        // is recognised.
        for (int x = 0; x < 64; ++x) layout.rows.back().push_back(Stored(RGB(x, y, 7)));
    }
    Picture pic(layout);
    Bitmap surface = gdi_test::Filled(Kind::Color, 10, 8, kGrey);
    std::vector<RECT> damage;
    auto dc = gdi::DC::ForSurface(&surface, POINT{0, 0}, gdi::Region(RECT{3, 2, 5, 5}),
                                  [&](const RECT& r) { damage.push_back(r); });
    // Clipping does not reduce the result: 48 lines are reported although three rows are visible.
    // Pixel (3,2) must show picture position (23,12), since the picture starts at (-20,-10).
    EXPECT_EQ(pic.Draw(dc.get(), -20, -10, 64, 48, 0, 0, 64, 48), 48);
    EXPECT_EQ(damage, (std::vector<RECT>{{3, 2, 5, 5}}));
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 10; ++x) {
            const bool in = x >= 3 && x < 5 && y >= 2 && y < 5;
            EXPECT_EQ(surface.GetPixel(x, y), in ? RGB(x + 20, y + 10, 7) : kGrey);
        }
    // Absurd destination extents finish and draw within the clip only.
    EXPECT_EQ(pic.Draw(dc.get(), 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 64, 48), 48);
    // At this scale the visible pixels all lie in the picture's first column and row, so 3 * 64 /
    // 0x7FFFFFFF gives 0.
    EXPECT_EQ(surface.GetPixel(3, 2), RGB(0, 0, 7));
    EXPECT_EQ(surface.GetPixel(0, 0), kGrey);
}

TEST(StretchDIBitsTest, ShortPixelBlockDrawsOnlyTheRowsItHolds) {
    Picture pic(AllDepths()[3]);  // rows of 12 bytes; the bottom row is stored first
    struct Case {
        size_t size;
        int lines;
        bool top, bottom;
    };
    // A row counts only when it is complete: 23 bytes hold the bottom row and eleven bytes of the
    // top one, which is left out, and 11 bytes hold no row at all.
    const Case cases[] = {{24, 2, true, true},
                          {23, 1, false, true},
                          {12, 1, false, true},
                          {11, 0, false, false},
                          {0, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bitmap b = gdi_test::Filled(Kind::Color, 3, 2, kGrey);
        auto dc = gdi_test::Memory(b);
        EXPECT_EQ(pic.Draw(dc.get(), 0, 0, 3, 2, 0, 0, 3, 2, c.size), c.lines);
        EXPECT_EQ(b.GetPixel(0, 0), c.top ? kWant[0][0] : kGrey);
        // The bottom row still lands in destination row 1 when it is the only one, so missing
        // lines do not move the rest.
        EXPECT_EQ(b.GetPixel(0, 1), c.bottom ? kWant[1][0] : kGrey);
    }
}

TEST(StretchDIBitsTest, RejectedCallsDrawNothingAndReturnZero) {
    const Picture good(AllDepths()[1]);
    Bitmap b = gdi_test::Filled(Kind::Color, 3, 2, kGrey);
    auto dc = gdi_test::Memory(b);
    // Each bad picture is a copy of the good one with its header changed, so the pixels and table
    // cannot be the cause of a rejection.
    auto patched = [&](auto change) {
        Picture p = good;
        change(p.info.bmiHeader);
        return p;
    };
    const Picture bad[] = {
        patched([](gdi::BITMAPINFOHEADER& h) { h.biSize = 12; }),
        patched([](gdi::BITMAPINFOHEADER& h) { h.biWidth = 0; }),
        patched([](gdi::BITMAPINFOHEADER& h) { h.biWidth = -3; }),
        patched([](gdi::BITMAPINFOHEADER& h) { h.biHeight = 0; }),
        patched([](gdi::BITMAPINFOHEADER& h) { h.biHeight = INT32_MIN; }),
        patched([](gdi::BITMAPINFOHEADER& h) { h.biPlanes = 2; }),
        patched([](gdi::BITMAPINFOHEADER& h) { h.biBitCount = 2; }),
        // Bit fields need 16 or 32 bits, runs their own depth and bottom-up
        // rows; other compressions are not drawn.
        patched([](gdi::BITMAPINFOHEADER& h) { h.biCompression = gdi::BI_BITFIELDS; }),
        patched([](gdi::BITMAPINFOHEADER& h) { h.biCompression = gdi::BI_RLE4; }),
        patched([](gdi::BITMAPINFOHEADER& h) {
            // Run-length coding is legal at this picture's eight bits, so the negative height is
            // what makes this header unacceptable.
            h.biCompression = gdi::BI_RLE8;
            h.biHeight = -h.biHeight;
        }),
        patched([](gdi::BITMAPINFOHEADER& h) { h.biCompression = 4; }),
    };
    for (const Picture& p : bad) EXPECT_EQ(p.Draw(dc.get(), 0, 0, 3, 2, 0, 0, 3, 2), 0);
    // Unlike BitBlt, which returns true for an empty extent, this call returns 0 lines, the same
    // value as for an error.
    EXPECT_EQ(good.Draw(dc.get(), 0, 0, 0, 2, 0, 0, 3, 2), 0);
    EXPECT_EQ(good.Draw(dc.get(), 0, 0, 3, 2, 0, 0, 3, -2), 0);
    EXPECT_EQ(gdi::StretchDIBits(dc.get(), 0, 0, 3, 2, 0, 0, 3, 2, good.bits.data(),
                                 good.bits.size(), &good.info, gdi::DIB_PAL_COLORS, gdi::SRCCOPY),
              0);
    EXPECT_EQ(gdi::StretchDIBits(dc.get(), 0, 0, 3, 2, 0, 0, 3, 2, good.bits.data(),
                                 good.bits.size(), &good.info, gdi::DIB_RGB_COLORS, gdi::SRCAND),
              0);
    EXPECT_EQ(gdi::StretchDIBits(dc.get(), 0, 0, 3, 2, 0, 0, 3, 2, nullptr, 0, &good.info,
                                 gdi::DIB_RGB_COLORS, gdi::SRCCOPY),
              0);
    EXPECT_EQ(gdi::StretchDIBits(nullptr, 0, 0, 3, 2, 0, 0, 3, 2, good.bits.data(),
                                 good.bits.size(), &good.info, gdi::DIB_RGB_COLORS, gdi::SRCCOPY),
              0);
    // The target is shared by all the calls above, so one look at the end shows that none of them
    // drew.
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 3; ++x) EXPECT_EQ(b.GetPixel(x, y), kGrey);
    // A source rectangle wholly outside the picture holds no lines.
    EXPECT_EQ(good.Draw(dc.get(), 0, 0, 3, 2, 0, 5, 3, 2), 0);
}

TEST(StretchDIBitsTest, OverlayPixelsBecomeOpaque) {
    Picture pic(AllDepths()[3]);
    Bitmap ov = Bitmap::Create(Kind::Overlay, 4, 2);
    auto dc = gdi_test::Memory(ov);
    // The picture is three columns wide on a four-column overlay, so column 3 must stay
    // transparent.
    pic.Draw(dc.get(), 0, 0, 3, 2, 0, 0, 3, 2);
    EXPECT_FALSE(ov.IsTransparent(0, 1));  // black is a colour here, not transparency
    EXPECT_EQ(ov.GetPixel(0, 1), RGB(0, 0, 0));
    EXPECT_TRUE(ov.IsTransparent(3, 0));
}

}  // namespace
