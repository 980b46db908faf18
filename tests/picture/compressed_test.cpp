// Run-length and bit-field pictures, as older picture files hold them: read,
// then drawn as the classic drawing call draws them. The pictures are small
// fixtures written with the shared bitmap writer; the formats' corners are
// swept against a reference in the drawing layer's tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dib_writer.h"
#include "picture/picture_file.h"
#include "platform/files/file.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);

// Colours by letter; '.' is a pixel the picture leaves as it was (grey).
const std::map<char, COLORREF> kColours = {
    {'K', RGB(0, 0, 0)},   {'R', RGB(255, 0, 0)},     {'G', RGB(0, 255, 0)},
    {'B', RGB(0, 0, 255)}, {'W', RGB(255, 255, 255)}, {'Y', RGB(255, 255, 0)},
    {'.', kGrey}};

std::uint32_t Rgb(COLORREF c) {
    return (std::uint32_t{GetRValue(c)} << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The table K, R, G, B, W, Y.
std::vector<std::uint32_t> Table() {
    std::vector<std::uint32_t> t;
    for (char c : std::string("KRGBWY")) t.push_back(Rgb(kColours.at(c)));
    return t;
}

dibwrite::Dib Picture(int w, int h, int bits, std::uint32_t compression,
                      std::vector<std::uint32_t> table, dibwrite::Bytes pixels) {
    dibwrite::Dib d;
    d.header.width = w;
    d.header.height = h;
    d.header.bitCount = static_cast<std::uint16_t>(bits);
    d.header.compression = compression;
    d.header.sizeImage = static_cast<std::uint32_t>(pixels.size());
    d.header.clrUsed = bits <= 8 ? static_cast<std::uint32_t>(table.size()) : 0;
    d.table = std::move(table);
    d.pixels = std::move(pixels);
    return d;
}

// Reads the picture file and draws it at (0, 0) on a grey bitmap of its size;
// the rows as text, top row first.
std::vector<std::string> ReadAndDraw(const dibwrite::Dib& d, CDIB& dib) {
    const auto bytes = dibwrite::PictureFile("Old picture", d);
    platform::files::MemoryFile file(bytes, "old.pur");
    if (!dib.Read(&file)) return {"not read"};
    gdi::Bitmap b = gdi::Bitmap::Create(gdi::Bitmap::Kind::Color, dib.Width(), dib.Height());
    for (LONG y = 0; y < b.Height(); ++y)
        for (LONG x = 0; x < b.Width(); ++x) b.SetPixel(x, y, kGrey);
    auto dc = gdi::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(&b);
    EXPECT_EQ(dib.Draw(dc.get(), 0, 0), dib.Height());
    std::vector<std::string> rows;
    for (LONG y = 0; y < b.Height(); ++y) {
        std::string r;
        for (LONG x = 0; x < b.Width(); ++x) {
            char name = '?';
            for (const auto& [letter, c] : kColours)
                if (c == b.GetPixel(x, y)) name = letter;
            r += name;
        }
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

TEST(CompressedPicture, EightBitRunsWithAbsoluteRunDeltaAndSkippedPixels) {
    // Bottom row first. Indices: 1 R, 2 G, 3 B, 4 W.
    const dibwrite::Bytes stream = {6, 1, 0, 0,                    // row 0: six R, end of line
                                    0, 3, 2, 3, 4, 0, 3, 2, 0, 0,  // row 1: G B W (padded), three G
                                    2, 3,                          // row 2: two B,
                                    0, 2, 2, 1,   // then two right and one up: x 4 of row 3
                                    2, 4, 0, 1};  // two W, end of picture
    CDIB dib;
    // The block is the stream's length, far less than 6 x 4 pixels.
    const auto rows = ReadAndDraw(Picture(6, 4, 8, dibwrite::kRle8, Table(), stream), dib);
    EXPECT_EQ(rows, (std::vector<std::string>{"....WW", "BB....", "GBWGGG", "RRRRRR"}));
    EXPECT_EQ(dib.BitsSize(), stream.size());
    EXPECT_EQ(dib.NumColors(), 6);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biCompression, 1u);  // held as the file holds it
}

TEST(CompressedPicture, FourBitRunLeavingTheRowEndsTheDecoding) {
    const dibwrite::Bytes stream = {
        0, 3,    0x34, 0x00,  // row 0: B W K as an absolute run of three
        4, 0x12,              // R G R G: only R G fit the row; decoding ends
        0, 0,    5,    0x55,  // never reached: row 1 all Y
        0, 1};
    CDIB dib;
    const auto rows = ReadAndDraw(Picture(5, 2, 4, dibwrite::kRle4, Table(), stream), dib);
    EXPECT_EQ(rows, (std::vector<std::string>{".....", "BWKRG"}));
}

TEST(CompressedPicture, BitFieldsOfAnyLayoutWidenToEightBits) {
    // 5-6-5: full five- and six-bit channels are full; a six-bit 32 widens
    // to 130 (its bits repeated), not 128.
    const auto w565 =
        Picture(3, 1, 16, dibwrite::kBitFields, {0xF800, 0x07E0, 0x001F},
                dibwrite::PackRows(3, 1, 16, [](int x, int) {
                    return std::uint32_t{x == 0 ? 0xF800u : x == 1 ? 0x07E0u : 0x041Fu};
                }));
    CDIB dib;
    EXPECT_EQ(ReadAndDraw(w565, dib), (std::vector<std::string>{"RG?"}));
    gdi::Bitmap b = gdi::Bitmap::Create(gdi::Bitmap::Kind::Color, 3, 1);
    auto dc = gdi::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(&b);
    dib.Draw(dc.get(), 0, 0);
    EXPECT_EQ(b.GetPixel(2, 0), RGB(0, 130, 255));

    // Red in the top byte, green next, no blue at all: 0x11223344 shows
    // (0x11, 0x22, 0).
    const auto high = Picture(2, 1, 32, dibwrite::kBitFields, {0xFF000000, 0x00FF0000, 0},
                              dibwrite::PackRows(2, 1, 32, [](int x, int) {
                                  return x == 0 ? 0x11223344u : 0xFFFF00FFu;
                              }));
    CDIB dib32;
    EXPECT_EQ(ReadAndDraw(high, dib32), (std::vector<std::string>{"?Y"}));
    dc->SelectObject(nullptr);
    dc->SelectObject(&b);
    dib32.Draw(dc.get(), 0, 0);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(0x11, 0x22, 0));
    EXPECT_EQ(dib32.NumColors(), 0);

    // Bit-field rows are still rows: a block shorter than them is refused.
    auto cut = high;
    cut.pixels.resize(4);
    CDIB refused;
    EXPECT_EQ(ReadAndDraw(cut, refused), (std::vector<std::string>{"not read"}));
}
