// What background painting uses besides the picture: palettes on a
// true-colour display, device queries, regions combined into a clip, and
// solid brushes; and the whole erase sequence of a window with a centred
// picture.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/brush.h"
#include "platform/gdi/device.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/regions.h"
#include "tests/gdi/dib_builder.h"
#include "tests/gdi/gdi_test_util.h"

namespace {

using gdi::Bitmap;
using gdi::Region;
using Kind = Bitmap::Kind;

gdi::LOGPALETTE Ramp(WORD n) {
    gdi::LOGPALETTE lp;
    lp.palNumEntries = n;
    // The count keeps n while the loop stops at 256, so Ramp(257) claims one entry more than it
    // fills. Entry 19 is {19, 236, 7, 0}.
    for (WORD i = 0; i < n && i < 256; ++i)
        lp.palPalEntry[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
    return lp;
}

TEST(PaletteTest, CreatePaletteTakesOneTo256Entries) {
    gdi::Palette p;
    EXPECT_TRUE(p.IsEmpty());
    const gdi::LOGPALETTE twenty = Ramp(20);
    ASSERT_TRUE(p.CreatePalette(&twenty));
    EXPECT_EQ(p.GetEntryCount(), 20u);
    gdi::PALETTEENTRY e[3];
    // Asks for entries 18 to 20 of a palette that ends at 19, so two come back.
    EXPECT_EQ(p.GetPaletteEntries(18, 3, e), 2u);
    EXPECT_EQ(e[1], (gdi::PALETTEENTRY{19, 236, 7, 0}));
    // The first failure comes while p still holds twenty entries, so a refused CreatePalette also
    // drops the former palette.
    for (WORD n : {0, 257}) {
        const gdi::LOGPALETTE bad = Ramp(n);
        EXPECT_FALSE(p.CreatePalette(&bad)) << n;
        EXPECT_TRUE(p.IsEmpty());
    }
    EXPECT_FALSE(p.CreatePalette(nullptr));
    const gdi::LOGPALETTE full = Ramp(256);
    EXPECT_TRUE(p.CreatePalette(&full));
    p.DeleteObject();
    EXPECT_TRUE(p.IsEmpty());
}

TEST(PaletteTest, SelectingAndRealisingBehaveAsOnATrueColourDisplay) {
    Bitmap b = Bitmap::Create(Kind::Color, 2, 2);
    auto dc = gdi_test::Memory(b);
    gdi::Palette mine;
    const gdi::LOGPALETTE lp = Ramp(16);
    mine.CreatePalette(&lp);
    // SelectPalette returns the palette it replaces, which for a new context is the default one.
    gdi::Palette* stock = gdi::SelectPalette(dc.get(), &mine, TRUE);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock, gdi::GetDefaultPalette());
    EXPECT_EQ(gdi::RealizePalette(dc.get()), 0u);
    // Selecting none fails and keeps the selection.
    EXPECT_EQ(gdi::SelectPalette(dc.get(), nullptr, FALSE), nullptr);
    // Getting &mine back proves that the failed call changed nothing. It also takes mine out of
    // the context before mine, declared later than dc, is destroyed.
    EXPECT_EQ(gdi::SelectPalette(dc.get(), stock, FALSE), &mine);
    EXPECT_EQ(gdi::GetNearestColor(dc.get(), RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(gdi::GetNearestColor(dc.get(), 0x02123456), 0x00123456u);  // palette-relative
    EXPECT_EQ(gdi::GetDeviceCaps(dc.get(), gdi::BITSPIXEL), 24);
    EXPECT_EQ(gdi::GetDeviceCaps(dc.get(), gdi::PLANES), 1);
    EXPECT_EQ(gdi::GetDeviceCaps(dc.get(), gdi::RASTERCAPS) & gdi::RC_PALETTE, 0);
    EXPECT_EQ(gdi::GetDeviceCaps(dc.get(), gdi::SIZEPALETTE), 0);
}

TEST(DeviceTest, GetPixelReadsLogicalPointsInsideTheClip) {
    Bitmap b = gdi_test::Color({{RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)}});
    // Origin (1, 0) maps logical (0, 0) to surface pixel (1, 0). The clip is in logical
    // coordinates too and admits just that pixel, so x = 1 and x = -1 fail although the surface
    // has pixels there.
    auto dc = gdi::DC::ForSurface(&b, POINT{1, 0}, Region(RECT{0, 0, 1, 1}));
    EXPECT_EQ(gdi::GetPixel(dc.get(), 0, 0), RGB(2, 2, 2));
    EXPECT_EQ(gdi::GetPixel(dc.get(), 1, 0), gdi::CLR_INVALID);  // outside the clip
    EXPECT_EQ(gdi::GetPixel(dc.get(), -1, 0), gdi::CLR_INVALID);
    auto mem = gdi_test::Memory(b);
    EXPECT_EQ(gdi::GetPixel(mem.get(), 2, 0), RGB(3, 3, 3));
    EXPECT_EQ(gdi::GetPixel(mem.get(), 3, 0), gdi::CLR_INVALID);
    EXPECT_EQ(gdi::GetPixel(nullptr, 0, 0), gdi::CLR_INVALID);
}

TEST(RegionCallsTest, CombineRgnGivesEachModeAndItsKind) {
    const Region a = gdi::CreateRectRgn(0, 0, 4, 4);
    RECT br{6, 6, 2, 2};  // corners in the other order
    // CreateRectRgnIndirect puts the corners in order, while a Region built straight from an
    // inverted RECT is empty.
    const Region b = gdi::CreateRectRgnIndirect(&br);
    EXPECT_EQ(b, Region(RECT{2, 2, 6, 6}));
    struct Case {
        int mode;
        int kind;
        int pixels;
    };
    // Two squares of 16 pixels share the 2 x 2 block at (2, 2): AND 4, OR 16 + 16 - 4 = 28, XOR 28
    // - 4 = 24, DIFF 16 - 4 = 12, and COPY takes the first square whole.
    const Case cases[] = {{gdi::RGN_AND, gdi::SIMPLEREGION, 4},
                          {gdi::RGN_OR, gdi::COMPLEXREGION, 28},
                          {gdi::RGN_XOR, gdi::COMPLEXREGION, 24},
                          {gdi::RGN_DIFF, gdi::COMPLEXREGION, 12},
                          {gdi::RGN_COPY, gdi::SIMPLEREGION, 16}};
    for (const Case& c : cases) {
        Region result = gdi::CreateRectRgn(0, 0, 1, 1);  // overwritten
        EXPECT_EQ(gdi::CombineRgn(&result, &a, &b, c.mode), c.kind) << c.mode;
        int n = 0;
        for (LONG y = -1; y < 8; ++y)
            for (LONG x = -1; x < 8; ++x) n += result.Contains(x, y);
        EXPECT_EQ(n, c.pixels) << c.mode;
    }
    // The destination is also a source here, so writing to it before the sources are read would
    // spoil the answer.
    Region self = a;
    EXPECT_EQ(gdi::CombineRgn(&self, &self, &a, gdi::RGN_DIFF), gdi::NULLREGION);
    EXPECT_EQ(gdi::CombineRgn(&self, &a, &b, 99), gdi::RGN_ERROR);
    EXPECT_EQ(gdi::CombineRgn(&self, &a, nullptr, gdi::RGN_OR), gdi::RGN_ERROR);
    EXPECT_TRUE(gdi::CreateRectRgnIndirect(nullptr).IsEmpty());
}

TEST(BrushTest, FillRectPaintsTheRectangleWithinTheClip) {
    Bitmap b = gdi_test::Filled(Kind::Color, 4, 1, RGB(0, 0, 0));
    auto dc = gdi::DC::ForSurface(&b, POINT{0, 0}, Region(RECT{1, 0, 4, 1}));
    const gdi::Brush grey = gdi::CreateSolidBrush(RGB(192, 192, 192));
    // The right edge is exclusive: the rectangle covers x = 0 to 2, the clip x = 1 to 3, and 1 and
    // 2 get painted.
    const RECT r{0, 0, 3, 1};
    EXPECT_TRUE(gdi::FillRect(dc.get(), &r, &grey));
    EXPECT_EQ(gdi_test::Pixels(b),
              (std::vector<std::vector<COLORREF>>{
                  {RGB(0, 0, 0), RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 0)}}));
    EXPECT_FALSE(gdi::FillRect(dc.get(), nullptr, &grey));
}

// A window's background as the cat window paints it: the picture centred on
// a grey field, drawn first, then the grey fill clipped to the area around
// it, all within the invalid area of the repaint.
TEST(EraseSequenceTest, CentredPictureOnGreyWithinTheInvalidArea) {
    constexpr LONG kW = 30, kH = 20, kPw = 10, kPh = 5;
    gdi_test::DibLayout layout{kPw, kPh, 8, {gdi_test::Quad(RGB(0, 0, 200))}, {}};
    for (int y = 0; y < kPh; ++y) layout.rows.emplace_back(kPw, 0);
    gdi::BITMAPINFO info{};
    const auto head = gdi_test::MakeDibHeader(layout);
    // The layout has one table entry, so 40 + 4 bytes go over the struct. A longer table may not
    // fit into BITMAPINFO.
    std::memcpy(static_cast<void*>(&info), head.data(), head.size());
    const auto bits = gdi_test::MakeDibBits(layout);

    // The second area straddles the picture's top left corner at (10, 8): of its 15 pixels 3 lie
    // in the picture and 12 in the grey.
    for (const RECT invalid : {RECT{0, 0, kW, kH}, RECT{8, 6, 13, 9}}) {
        Bitmap surface = gdi_test::Filled(Kind::Color, kW, kH, RGB(255, 255, 255));
        auto dc = gdi::DC::ForSurface(&surface, POINT{0, 0}, Region(invalid));
        const RECT client{0, 0, kW, kH};
        // Each half is rounded down by itself: top is 10 - 2 = 8, where (20 - 5) / 2 would give 7.
        const LONG left = kW / 2 - kPw / 2, top = kH / 2 - kPh / 2;
        const RECT picture{left, top, left + kPw, top + kPh};
        gdi::Palette palette;
        gdi::Palette* old = gdi::SelectPalette(dc.get(), &palette, TRUE);
        gdi::RealizePalette(dc.get());
        // Has to run before SelectClipRgn, whose region leaves the picture out. Source and target
        // sizes are equal, so nothing is scaled.
        gdi::StretchDIBits(dc.get(), left, top, kPw, kPh, 0, 0, kPw, kPh, bits.data(), bits.size(),
                           &info, gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
        gdi::SelectPalette(dc.get(), old, FALSE);
        const Region rc = gdi::CreateRectRgnIndirect(&client);
        const Region rp = gdi::CreateRectRgnIndirect(&picture);
        Region around = gdi::CreateRectRgn(0, 0, 1, 1);
        gdi::CombineRgn(&around, &rc, &rp, gdi::RGN_DIFF);
        // The new clip covers the whole window outside the picture, yet pixels outside invalid
        // must stay white, so SelectClipRgn has to narrow the context's own area and not replace
        // it.
        dc->SelectClipRgn(&around);
        const gdi::Brush grey = gdi::CreateSolidBrush(RGB(192, 192, 192));
        gdi::FillRect(dc.get(), &client, &grey);

        for (LONG y = 0; y < kH; ++y)
            for (LONG x = 0; x < kW; ++x) {
                const bool inInvalid = Region(invalid).Contains(x, y);
                // Written as plain numbers, so a slip in left or top above shows up here.
                const bool inPicture = x >= 10 && x < 20 && y >= 8 && y < 13;
                const COLORREF want = !inInvalid  ? RGB(255, 255, 255)
                                      : inPicture ? RGB(0, 0, 200)
                                                  : RGB(192, 192, 192);
                ASSERT_EQ(surface.GetPixel(x, y), want) << x << "," << y;
            }
    }
}

}  // namespace
