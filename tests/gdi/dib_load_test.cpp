// Bitmap resources: decoding every depth, the recolouring of mapped
// bitmaps, and faulty resources that must give an empty bitmap and one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/gdi/gdi.h"
#include "tests/gdi/dib_builder.h"

namespace {

using gdi::Bitmap;
using gdi_test::DibLayout;
using gdi_test::MakeDib;
using gdi_test::Quad;
using Kind = Bitmap::Kind;

// Collect is a free function and can carry no state, so the lines land in this global. SetUp
// empties it for each test; a test that counts lines per case has to empty it itself.
std::vector<std::string> g_lines;
void Collect(std::string_view line) {
    g_lines.emplace_back(line);
}

class DibLoadTest : public testing::Test {
protected:
    // The sink goes in last. The loop over faulty resources calls ResetForTesting again without
    // setting the sink anew and still expects its lines here, so a reset must leave the sink in
    // place.
    void SetUp() override {
        g_lines.clear();
        purrl::log::ResetForTesting();
        purrl::log::SetSink(&Collect);
    }
    // Without this, log lines of later tests in the same process would still go to g_lines.
    void TearDown() override { purrl::log::SetSink(nullptr); }
};

TEST_F(DibLoadTest, MonochromeKeepsTheTableMeaning) {
    // The rows hold table indices, top row first. For pixel (0, 0) the index is 0: the first table
    // makes it black, so GetBit gives 0, and the second makes it white, so GetBit gives 1 - 0 = 1.
    const std::vector<std::vector<std::uint32_t>> rows = {{0, 1, 1}, {1, 0, 0}};
    // Black, white: bit 1 is white. White, black: the stored 0s are white.
    Bitmap bw = gdi::BitmapFromDib(MakeDib({3, 2, 1, {Quad(0), Quad(0xFFFFFF)}, rows}));
    Bitmap wb = gdi::BitmapFromDib(MakeDib({3, 2, 1, {Quad(0xFFFFFF), Quad(0)}, rows}));
    ASSERT_EQ(bw.GetKind(), Kind::Monochrome);
    ASSERT_EQ(wb.GetKind(), Kind::Monochrome);
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 3; ++x) {
            EXPECT_EQ(bw.GetBit(x, y), static_cast<int>(rows[y][x])) << x << "," << y;
            EXPECT_EQ(wb.GetBit(x, y), 1 - static_cast<int>(rows[y][x])) << x << "," << y;
        }
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(DibLoadTest, ColourDepthsDecodeBottomUpAndTopDownRows) {
    const auto vga = gdi_test::VgaTable();
    struct Case {
        const char* name;
        DibLayout layout;
        std::vector<std::vector<COLORREF>> want;
    };
    // A negative height marks a top-down layout, yet want lists the top row first in both
    // directions. The last case has a table without black or white: loaded without a map, its
    // pixels still read back as pure black and white.
    const Case cases[] = {
        {"4 bits, odd width",
         {3, 2, 4, vga, {{0, 8, 15}, {7, 9, 1}}},
         {{0x000000, 0xC0C0C0, 0xFFFFFF}, {0x808080, 0x0000FF, 0x000080}}},
        {"8 bits, short table",
         {2, 2, 8, {Quad(0x010203), Quad(0x0A0B0C), Quad(0xFFEEDD)}, {{2, 1}, {0, 2}}},
         {{0xFFEEDD, 0x0A0B0C}, {0x010203, 0xFFEEDD}}},
        {"8 bits, index past the table shows black",
         {2, 1, 8, {Quad(0xFFFFFF)}, {{0, 200}}},
         {{0xFFFFFF, 0x000000}}},
        {"24 bits",
         {2, 2, 24, {}, {{0x112233, 0xFF0000}, {0x00FF00, 0x0000FF}}},
         {{RGB(0x11, 0x22, 0x33), RGB(255, 0, 0)}, {RGB(0, 255, 0), RGB(0, 0, 255)}}},
        {"24 bits, top-down", {1, -2, 24, {}, {{0x010101}, {0x020202}}}, {{0x010101}, {0x020202}}},
        {"1 bit mapped through a colour table is still monochrome here",
         {2, 1, 1, {Quad(0x000080), Quad(0xC0C0C0)}, {{0, 1}}},
         {{0x000000, 0xFFFFFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap b = gdi::BitmapFromDib(MakeDib(c.layout));
        ASSERT_FALSE(b.IsEmpty());
        // For the top-down case the header holds -2 and the bitmap must report 2. Checking the
        // height first keeps y inside want in the loops below.
        ASSERT_EQ(b.Height(), static_cast<LONG>(c.want.size()));
        for (LONG y = 0; y < b.Height(); ++y)
            for (LONG x = 0; x < b.Width(); ++x)
                EXPECT_EQ(b.GetPixel(x, y), c.want[y][x]) << x << "," << y;
    }
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(DibLoadTest, FaultyResourcesGiveAnEmptyBitmapAndOneLogLine) {
    const auto vga = gdi_test::VgaTable();
    const DibLayout good{4, 2, 4, vga, {{0, 1, 2, 3}, {4, 5, 6, 7}}};
    // Overwrites bytes in a fresh copy of the good resource, low byte first: patched(14, 16, 2)
    // puts 0x10, 0x00 at offsets 14 and 15, the depth field of the header. More than 4 bytes would
    // shift a 32-bit value too far.
    auto patched = [&](size_t offset, std::uint32_t value, int bytes = 4) {
        std::vector<std::uint8_t> v = MakeDib(good);
        for (int i = 0; i < bytes; ++i) v[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return v;
    };
    std::vector<std::uint8_t> shortBits = MakeDib(good);
    // Four 4-bit pixels take 2 bytes, padded to 4 per row, so the byte removed is padding of the
    // last stored row. Even this must be refused.
    shortBits.pop_back();
    std::vector<std::uint8_t> shortTable = gdi_test::MakeDibHeader(good);
    shortTable.resize(40 + 30);
    // Several values aim at the arithmetic. The good resource has 40 + 64 + 8 = 112 bytes, so a
    // header size of 124 ends past it. Height 0x40000000 times 4 bytes per row is 2^32, which is 0
    // in 32 bits and would pass a size check done in that width. INT_MIN has no positive
    // counterpart in 32 bits.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty", {}},
        {"shorter than a header", std::vector<std::uint8_t>(39, 0)},
        {"pixel data one byte short", shortBits},
        {"colour table cut off", shortTable},
        {"header size 12", patched(0, 12)},
        {"header size beyond the data", patched(0, 124)},
        {"zero width", patched(4, 0)},
        {"negative width", patched(4, 0xFFFFFFFF)},
        {"zero height", patched(8, 0)},
        {"height of INT_MIN", patched(8, 0x80000000)},
        {"absurd width", patched(4, 0x7FFFFFFF)},
        {"absurd size that overflows 32 bits", patched(8, 0x40000000)},
        {"two planes", patched(12, 2, 2)},
        {"2 bits per pixel", patched(14, 2, 2)},
        {"16 bits per pixel", patched(14, 16, 2)},
        {"run-length compressed", patched(16, 2)},
        {"colour table longer than the depth allows", patched(32, 17)},
        {"colour count of 2^32 - 1", patched(32, 0xFFFFFFFF)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        g_lines.clear();
        purrl::log::ResetForTesting();
        Bitmap b = gdi::BitmapFromDib(bytes);
        EXPECT_TRUE(b.IsEmpty());
        EXPECT_EQ(g_lines.size(), 1u);
    }
    // The unpatched resource loads, so the failures come from the changes and not from the base
    // they share.
    EXPECT_FALSE(gdi::BitmapFromDib(MakeDib(good)).IsEmpty());
}

// Entries of a colour table and the sprite art's default map.
const gdi::COLORMAP kMap[] = {{0xC0C0C0, 0xFFFFFF},
                              {0x808080, 0x808080},
                              {0xFFFF00, 0xFFFF00},
                              {0x008080, 0x008080},
                              {0x000080, 0x000080}};

TEST_F(DibLoadTest, MappedBitmapRecoloursTableEntriesByExactMatchOnly) {
    const std::vector<gdi::RGBQUAD> table = {Quad(0x000000), Quad(0xC0C0C0), Quad(0xC0C0C1),
                                             Quad(0x808080), Quad(0xFF0000)};
    const DibLayout layout{5, 1, 8, table, {{0, 1, 2, 3, 4}}};
    // A copy, because kMap is const and shared with the resource test below. Entry 1 sends
    // 0x808080 to red.
    gdi::COLORMAP map[5];
    std::copy(std::begin(kMap), std::end(kMap), map);
    map[1].to = 0x0000FF;  // the lines in red
    Bitmap b = gdi::BitmapFromDib(MakeDib(layout), map, 5);
    ASSERT_EQ(b.GetKind(), Kind::Color);
    EXPECT_EQ(b.GetPixel(0, 0), 0x000000u);  // black is not in the map
    EXPECT_EQ(b.GetPixel(1, 0), 0xFFFFFFu);  // silver body -> white
    EXPECT_EQ(b.GetPixel(2, 0), 0xC0C0C1u);  // near silver is not silver
    EXPECT_EQ(b.GetPixel(3, 0), 0x0000FFu);
    EXPECT_EQ(b.GetPixel(4, 0), 0xFF0000u);  // blue text never changes

    // The first matching pair wins; a zero count maps nothing.
    const gdi::COLORMAP twice[] = {{0xC0C0C0, 0x010101}, {0xC0C0C0, 0x020202}};
    EXPECT_EQ(gdi::BitmapFromDib(MakeDib(layout), twice, 2).GetPixel(1, 0), 0x010101u);
    EXPECT_EQ(gdi::BitmapFromDib(MakeDib(layout), twice, 0).GetPixel(1, 0), 0xC0C0C0u);
}

TEST_F(DibLoadTest, LoadBitmapAndCreateMappedBitmapFindResourcesInTheModule) {
    const auto colour = MakeDib({2, 1, 4, gdi_test::VgaTable(), {{8, 0}}});
    const auto mask = MakeDib({2, 1, 1, {Quad(0), Quad(0xFFFFFF)}, {{0, 1}}});
    // The entries are built from pointers into the two vectors, so the vectors come first and
    // outlive the module.
    const platform::module::ResourceEntry entries[] = {
        {platform::module::ResType::Bitmap, 131, "", colour.data(), colour.size()},
        {platform::module::ResType::Bitmap, 177, "", mask.data(), mask.size()},
    };
    const platform::module::Module module(entries);

    // Index 8 of the table is silver, which kMap turns white; index 0 is black, which no pair
    // names, and stays.
    Bitmap img = gdi::CreateMappedBitmap(&module, 131, 0, kMap, 5);
    ASSERT_EQ(img.GetKind(), Kind::Color);
    EXPECT_EQ(img.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(img.GetPixel(1, 0), 0x000000u);
    // The mask through the mapped path is a colour bitmap of its two colours.
    Bitmap mappedMask = gdi::CreateMappedBitmap(&module, 177, 0, kMap, 5);
    EXPECT_EQ(mappedMask.GetKind(), Kind::Color);
    EXPECT_EQ(mappedMask.GetPixel(1, 0), 0xFFFFFFu);

    Bitmap m = gdi::LoadBitmap(&module, 177);
    ASSERT_EQ(m.GetKind(), Kind::Monochrome);
    EXPECT_EQ(m.GetBit(0, 0), 0);
    EXPECT_EQ(m.GetBit(1, 0), 1);
    EXPECT_TRUE(g_lines.empty());

    // An unknown id, a null module and an id next to a real one: three calls, three lines, counted
    // from the empty list checked above.
    EXPECT_TRUE(gdi::LoadBitmap(&module, 999).IsEmpty());
    EXPECT_TRUE(gdi::LoadBitmap(nullptr, 177).IsEmpty());
    EXPECT_TRUE(gdi::CreateMappedBitmap(&module, 178, 0, kMap, 5).IsEmpty());
    EXPECT_EQ(g_lines.size(), 3u);
}

}  // namespace
