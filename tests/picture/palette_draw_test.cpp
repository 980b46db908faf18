/*
 * Checks what becomes of a picture's colours after reading: the palette made from its colour
 * table, and the pixels it draws. MakePicture builds the file bytes, a MemoryFile feeds them to
 * CDIB::Read, and the result goes to CDIBPalette or is drawn through a memory DC onto a bitmap
 * read back pixel by pixel. Expected colours come from the same EntryColour rule that filled the
 * table.
 */
#include <gtest/gtest.h>

#include "picture/dib_palette.h"
#include "picture/picture_file.h"
#include "picture_bytes.h"
#include "platform/files/file.h"
#include "platform/gdi/gdi.h"

namespace {

// EntryColour writes blue first, so the order is turned round here. Entry 1 is blue 1, green 254,
// red 7, giving RGB(7, 254, 1).
COLORREF TableColour(int i) {
    BYTE bgr[3];
    EntryColour(i, bgr);
    return RGB(bgr[2], bgr[1], bgr[0]);
}

}  // namespace

TEST(DIBPalette, TakesTheColourTableEntryForEntry) {
    // At 8 bits a clrUsed of 0 means the full 256 entries.
    for (const std::uint32_t clrUsed : {0u, 20u}) {
        CDIB dib;
        {
            // The bytes and the file are gone before the palette is made, so the picture has to
            // own its data.
            const auto bytes = MakePicture({.width = 4, .height = 2, .clrUsed = clrUsed});
            platform::files::MemoryFile file(bytes);
            ASSERT_TRUE(dib.Read(&file));
        }
        CDIBPalette palette;
        ASSERT_TRUE(palette.CreateFromDIB(&dib));
        const UINT n = clrUsed ? clrUsed : 256;
        ASSERT_EQ(palette.GetEntryCount(), n);
        std::vector<gdi::PALETTEENTRY> entries(n);
        ASSERT_EQ(palette.GetPaletteEntries(0, n, entries.data()), n);
        for (UINT i = 0; i < n; ++i) {
            const COLORREF c = TableColour(static_cast<int>(i));
            // The last member is 0 although the table's reserved bytes are 0x5A: they must not
            // leak into the palette's flags.
            EXPECT_EQ(entries[i], (gdi::PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0}))
                << i;
        }
    }
}

TEST(DIBPalette, PicturesWithoutATableGiveNoPalette) {
    CDIB dib;
    const auto bytes = MakePicture({.width = 3, .height = 3, .bits = 24});
    platform::files::MemoryFile file(bytes);
    ASSERT_TRUE(dib.Read(&file));
    // At 24 bits each pixel carries its own colour, so there is no table to build from.
    EXPECT_EQ(dib.NumColors(), 0);
    CDIBPalette palette;
    EXPECT_FALSE(palette.CreateFromDIB(&dib));
    EXPECT_TRUE(palette.IsEmpty());
}

TEST(DIBDraw, DrawsUnscaledWithTheBottomRowLast) {
    // 3 x 2, 8 bits, four colours; stored bottom row first, rows padded to 4.
    const PictureSpec layout{.width = 3,
                             .height = 2,
                             .clrUsed = 4,
                             .pixelData = {2, 3, 0, 0xCC, /* top: */ 1, 0, 3, 0xCC}};
    CDIB dib;
    {
        const auto bytes = MakePicture(layout);
        platform::files::MemoryFile file(bytes);
        ASSERT_TRUE(dib.Read(&file));
    }
    gdi::Bitmap target = gdi::Bitmap::Create(gdi::Bitmap::Kind::Color, 5, 4);
    auto dc = gdi::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(&target);
    dc->FillSolidRect({0, 0, 5, 4}, RGB(192, 192, 192));
    // Draw returns the picture's height. The offset of (1, 1) leaves a grey border that would show
    // any stray pixel, including the 0xCC padding.
    EXPECT_EQ(dib.Draw(dc.get(), 1, 1), 2);
    const COLORREF grey = RGB(192, 192, 192);
    // The indices 1, 0, 3 are stored last but appear on top.
    const COLORREF expected[4][5] = {
        {grey, grey, grey, grey, grey},
        {grey, TableColour(1), TableColour(0), TableColour(3), grey},
        {grey, TableColour(2), TableColour(3), TableColour(0), grey},
        {grey, grey, grey, grey, grey},
    };
    for (LONG y = 0; y < 4; ++y) {
        for (LONG x = 0; x < 5; ++x)
            EXPECT_EQ(target.GetPixel(x, y), expected[y][x]) << x << "," << y;
    }
    dc->SelectObject(nullptr);
}

TEST(DIBDraw, TrueColourPictureDrawsItsOwnColours) {
    // 2 x 1 at 24 bits: blue, green, red bytes per pixel.
    const PictureSpec layout{
        .width = 2, .height = 1, .bits = 24, .pixelData = {10, 20, 30, 40, 50, 60, 0, 0}};
    CDIB dib;
    {
        const auto bytes = MakePicture(layout);
        platform::files::MemoryFile file(bytes);
        ASSERT_TRUE(dib.Read(&file));
    }
    gdi::Bitmap target = gdi::Bitmap::Create(gdi::Bitmap::Kind::Color, 2, 1);
    auto dc = gdi::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(&target);
    EXPECT_EQ(dib.Draw(dc.get(), 0, 0), 1);
    // The bytes 10, 20, 30 are blue, green, red. Two pixels fill 6 bytes, and the two zeros pad
    // the row to 8.
    EXPECT_EQ(target.GetPixel(0, 0), RGB(30, 20, 10));
    EXPECT_EQ(target.GetPixel(1, 0), RGB(60, 50, 40));
    dc->SelectObject(nullptr);
}
