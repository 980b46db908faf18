// Bitmap objects: sizes, pixel access in COLORREF order, device bits.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/gdi/gdi_test_util.h"

namespace {

using gdi_test::kLongMax;
using gdi_test::kLongMin;

using gdi::Bitmap;
using gdi::BITMAP;
using Kind = Bitmap::Kind;

TEST(BitmapTest, AbsurdSizesGiveAnEmptyBitmap) {
    const std::pair<LONG, LONG> sizes[] = {
        {0, 5}, {5, 0}, {-1, 5}, {kLongMin, 2}, {kLongMax, kLongMax}, {65536, 65536}, {1 << 30, 1}};
    for (Kind kind : {Kind::Monochrome, Kind::Color, Kind::Overlay})
        for (auto [w, h] : sizes) {
            Bitmap b = Bitmap::Create(kind, w, h);
            EXPECT_TRUE(b.IsEmpty()) << w << "x" << h;
            BITMAP info;
            EXPECT_EQ(b.GetObject(&info), 0);
            EXPECT_EQ(b.GetPixel(0, 0), gdi::CLR_INVALID);
            EXPECT_EQ(b.ColorRow(0), nullptr);
        }
}

TEST(BitmapTest, GetObjectReportsSizeAndDepth) {
    BITMAP info;
    Bitmap m = Bitmap::Create(Kind::Monochrome, 17, 3);
    ASSERT_EQ(m.GetObject(&info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 17);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidthBytes, 4);  // rows of whole 16-bit words
    Bitmap c = Bitmap::Create(Kind::Color, 5, 2);
    ASSERT_NE(c.GetObject(&info), 0);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmWidthBytes, 20);
}

TEST(BitmapTest, ColourIsStoredRedHighForPresentingAndReadBackAsColorref) {
    Bitmap c = Bitmap::Create(Kind::Color, 2, 1);
    EXPECT_EQ(c.GetPixel(0, 0), RGB(0, 0, 0));
    c.SetPixel(1, 0, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(c.ColorRow(0)[1], 0x00123456u);
    EXPECT_EQ(c.GetPixel(1, 0), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(c.GetPixel(2, 0), gdi::CLR_INVALID);
    EXPECT_EQ(c.GetPixel(-1, 0), gdi::CLR_INVALID);
    c.SetPixel(5, 5, RGB(1, 2, 3));  // outside: ignored
}

TEST(BitmapTest, MovingHandsThePixelsOnAndDeleteObjectEmpties) {
    Bitmap a = Bitmap::Create(Kind::Monochrome, 3, 2);
    a.SetPixel(2, 1, RGB(255, 255, 255));
    Bitmap b = std::move(a);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(b.GetBit(2, 1), 1);
    EXPECT_EQ(b.GetPixel(2, 1), RGB(255, 255, 255));
    b.DeleteObject();
    EXPECT_TRUE(b.IsEmpty());
    b = Bitmap::Create(Kind::Color, 1, 1);
    EXPECT_FALSE(b.IsEmpty());
}

TEST(BitmapTest, CreateBitmapReadsWordAlignedDeviceRows) {
    // 10 x 2 monochrome: two bytes of bits per row, padded to a word.
    const std::uint8_t bits[] = {0b10100000, 0b01000000, 0b00000000, 0b11000000};
    Bitmap m = gdi::CreateBitmap(10, 2, 1, 1, bits);
    ASSERT_EQ(m.GetKind(), Kind::Monochrome);
    const char* rows[] = {"1010000001", "0000000011"};
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 10; ++x) EXPECT_EQ(m.GetBit(x, y), rows[y][x] - '0') << x << "," << y;

    // 24 bits: blue, green, red per pixel; 3 bytes of a 1-pixel row pad to 4.
    const std::uint8_t colour[] = {0x30, 0x20, 0x10, 0, 0x03, 0x02, 0x01, 0};
    Bitmap c = gdi::CreateBitmap(1, 2, 1, 24, colour);
    ASSERT_EQ(c.GetKind(), Kind::Color);
    EXPECT_EQ(c.GetPixel(0, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(c.GetPixel(0, 1), RGB(0x01, 0x02, 0x03));

    EXPECT_EQ(gdi::CreateBitmap(2, 2, 1, 1, nullptr).GetBit(1, 1), 0);
    EXPECT_TRUE(gdi::CreateBitmap(2, 2, 1, 8, nullptr).IsEmpty());
    EXPECT_TRUE(gdi::CreateBitmap(2, 2, 0x80000000u, 2, nullptr).IsEmpty());
}

TEST(BitmapTest, OverlayPixelsStartTransparentAndClearBack) {
    Bitmap o = Bitmap::Create(Kind::Overlay, 2, 2);
    EXPECT_TRUE(o.IsTransparent(1, 1));
    EXPECT_EQ(o.OverlayKeep(0, 0), 0x00FFFFFFu);
    o.SetPixel(1, 1, RGB(0, 0, 0));
    EXPECT_FALSE(o.IsTransparent(1, 1));
    o.ClearOverlay(RECT{-10, -10, 10, 10});
    EXPECT_TRUE(o.IsTransparent(1, 1));
    EXPECT_FALSE(o.IsTransparent(2, 2));  // outside is not a pixel of it
}

}  // namespace

namespace {

std::unique_ptr<gdi::DC> SurfaceOf(Bitmap& b) {
    return gdi::DC::ForSurface(&b, POINT{0, 0}, gdi::Region(RECT{0, 0, b.Width(), b.Height()}));
}

}  // namespace

TEST(BitmapTest, AnOverlayHoldsPixelsOnlyWhereSomethingIsDrawn) {
    // A screen-sized overlay costs nothing until drawn on, and what the cat
    // leaves behind is given back once cleared, partly or whole.
    Bitmap o = Bitmap::Create(Kind::Overlay, 7680, 4320);
    ASSERT_FALSE(o.IsEmpty());
    EXPECT_EQ(o.OverlayTiles(), 0u);
    auto dc = SurfaceOf(o);
    dc->FillSolidRect(RECT{60, 60, 70, 70}, RGB(1, 2, 3));  // across four tiles
    dc->FillSolidRect(RECT{7000, 4000, 7010, 4010}, RGB(4, 5, 6));
    EXPECT_EQ(o.OverlayTiles(), 5u);
    EXPECT_EQ(o.GetPixel(69, 69), RGB(1, 2, 3));
    EXPECT_TRUE(o.IsTransparent(70, 70));
    // Cleared in two parts, neither covering a whole tile: the first takes
    // all that the left tiles held.
    dc->ClearToTransparent(RECT{60, 60, 66, 70});
    EXPECT_EQ(o.OverlayTiles(), 3u);
    EXPECT_EQ(o.GetPixel(66, 61), RGB(1, 2, 3));
    dc->ClearToTransparent(RECT{66, 60, 70, 70});
    EXPECT_EQ(o.OverlayTiles(), 1u);
    EXPECT_EQ(o.GetPixel(7005, 4005), RGB(4, 5, 6));
    // A pixel made transparent by its drawing keeps its tile until cleared.
    o.SetOverlayPixel(1, 1, 0, 0x00FFFFFF);
    EXPECT_EQ(o.OverlayTiles(), 2u);
    o.ClearOverlay(RECT{0, 0, 2, 2});
    EXPECT_EQ(o.OverlayTiles(), 1u);
}
