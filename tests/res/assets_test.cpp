// The embedded art and sounds against the sprite table the engine loads
// them by: ids, sizes, depths, colour tables, masks and outlines that fit
// their images, the colours each sprite may use, the bubble's layout, the
// About picture, the icons and the three waves.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "dib_read.h"
#include "engine/sprite_table.h"
#include "platform/gdi/gdi.h"
#include "platform/module/module.h"
#include "sprite_table.h"

namespace {

using platform::module::ResType;

// A null name asks for the running program's own module, so the tests see the resources linked
// into this executable.
const platform::module::Module* App() {
    return platform::module::GetModuleHandleA(nullptr);
}

// Failures are recorded but do not end the test: the caller gets an empty Dib and goes on, so its
// own size checks may fail as well.
art::Dib LoadDib(int id) {
    auto bytes = App()->FindResource(ResType::Bitmap, id);
    EXPECT_TRUE(bytes) << "bitmap " << id << " is not embedded";
    // The height is read from the raw bytes, so an absent resource has to leave here. The data
    // starts at the info header, with no file header before it, which puts the height at offset 8,
    // lowest byte first.
    if (!bytes) return {};
    // Bottom-up: a positive height in the header.
    EXPECT_GT(static_cast<std::int32_t>((*bytes)[8] | ((*bytes)[9] << 8) | ((*bytes)[10] << 16) |
                                        ((*bytes)[11] << 24)),
              0)
        << id;
    auto dib = art::ReadDib(*bytes);
    EXPECT_TRUE(dib) << "bitmap " << id << " is not an uncompressed 1- or 4-bit bitmap";
    return dib ? *dib : art::Dib{};
}

// VGA indices the sprite may show besides black, grey and silver.
std::set<int> Extras(int id) {
    // These sets are exact: a sprite must show each of its extra colours, not merely be allowed
    // to.
    if (id >= 148 && id <= 151) return {art::kMaroon, art::kOlive};
    if (id == 152) return {art::kMaroon, art::kOlive, art::kAqua};
    if (id == 156) return {art::kBlue};
    return {};
}

TEST(SpriteTable, TheGeneratorsTableIsTheEngines) {
    // Goes through the engine's table and looks each id up in the generator's, so art drawn at one
    // size cannot be loaded as another.
    for (const CatSpriteInfo& e : kCatSprites) {
        const art::SpriteSpec* s = art::FindSprite(e.id);
        ASSERT_NE(s, nullptr) << e.id;
        EXPECT_EQ(s->maskId, e.maskId) << e.id;
        EXPECT_EQ(s->outlineId, e.outlineId) << e.id;
        EXPECT_EQ(s->width, e.width) << e.id;
        EXPECT_EQ(s->height, e.height) << e.id;
    }
}

TEST(Sprites, ThreeBitmapsOfTheTablesSizeDepthAndColourTable) {
    const std::vector<art::Rgb> vga(art::kVga.begin(), art::kVga.end());
    // Index 0 is black and 1 is white in masks and outlines; the pixel tests below count on this
    // order.
    const std::vector<art::Rgb> mono = {0x000000, 0xFFFFFF};
    for (const CatSpriteInfo& e : kCatSprites) {
        SCOPED_TRACE("sprite " + std::to_string(e.id));
        const art::Dib c = LoadDib(e.id), m = LoadDib(e.maskId), o = LoadDib(e.outlineId);
        EXPECT_EQ(c.bitCount, 4);
        EXPECT_EQ(c.table, vga);
        for (const art::Dib* d : {&m, &o}) {
            EXPECT_EQ(d->bitCount, 1);
            EXPECT_EQ(d->table, mono);
        }
        for (const art::Dib* d : {&c, &m, &o}) {
            EXPECT_EQ(d->width, e.width);
            EXPECT_EQ(d->height, e.height);
        }
    }
}

TEST(Sprites, MaskCoversTheImageAndTheOutlineLiesInsideIt) {
    for (const CatSpriteInfo& e : kCatSprites) {
        SCOPED_TRACE("sprite " + std::to_string(e.id));
        const art::Dib c = LoadDib(e.id), m = LoadDib(e.maskId), o = LoadDib(e.outlineId);
        // One index walks all three images below, so their pixel counts must agree before the loop
        // starts.
        ASSERT_EQ(c.index.px.size(), m.index.px.size());
        ASSERT_EQ(c.index.px.size(), o.index.px.size());
        int opaque = 0, lines = 0, colourOutside = 0, lineOutside = 0;
        for (std::size_t i = 0; i < c.index.px.size(); ++i) {
            // A mask pixel of 0 is part of the cat, 1 is transparent.
            const bool inside = m.index.px[i] == 0;
            opaque += inside;
            // Outline pixels are 0 or 1, so adding them up counts the line pixels.
            lines += o.index.px[i];
            // Outside the mask the image must be black. Black inside it is ordinary cat and is not
            // counted.
            colourOutside += c.index.px[i] != art::kBlack && !inside;
            lineOutside += o.index.px[i] && !inside;
        }
        EXPECT_EQ(colourOutside, 0) << "colour pixels the mask leaves transparent";
        EXPECT_EQ(lineOutside, 0) << "outline pixels outside the mask";
        EXPECT_GT(opaque, 150) << "hardly any cat";
        EXPECT_GT(lines, 60) << "hardly any outline";
        EXPECT_LT(lines, opaque) << "the outline is the whole cat";
    }
}

TEST(Sprites, ShowTheCatsColoursAndOnlyTheOnesTheirRowAllows) {
    for (const CatSpriteInfo& e : kCatSprites) {
        SCOPED_TRACE("sprite " + std::to_string(e.id));
        const art::Dib c = LoadDib(e.id);
        std::set<int> used(c.index.px.begin(), c.index.px.end());
        std::set<int> allowed = Extras(e.id);
        allowed.insert({art::kBlack, art::kGrey, art::kSilver});
        // Checked both ways: no colour beyond the allowed ones, and none of those absent. Sprite
        // 152, for example, must use exactly black, grey, silver, maroon, olive and aqua.
        for (int v : used) EXPECT_TRUE(allowed.count(v)) << "colour index " << v;
        for (int v : allowed) EXPECT_TRUE(used.count(v)) << "missing colour index " << v;
    }
}

// Recolouring goes through the drawing library's mapped loading, as the cat
// loads its sprites.
struct Recolour {
    // Index into the five-entry colour map of the test below.
    int entry;
    std::set<int> sprites;  // the only sprites that may change
};

TEST(Sprites, EachMapEntryRecoloursOnlyItsPart) {
    // COLORREF keeps red in the lowest byte, so 0xFFFF00 is aqua, 0x008080 olive and 0x000080
    // maroon. Only silver is changed here, to white; the other entries map to themselves until a
    // case redirects one.
    const gdi::COLORMAP base[5] = {{0xC0C0C0, 0xFFFFFF},
                                   {0x808080, 0x808080},
                                   {0xFFFF00, 0xFFFF00},
                                   {0x008080, 0x008080},
                                   {0x000080, 0x000080}};
    std::set<int> all;
    for (const CatSpriteInfo& e : kCatSprites) all.insert(e.id);
    const std::set<int> droppings = {148, 149, 150, 151, 152};
    const std::vector<Recolour> cases = {
        {0, all}, {1, all}, {2, {152}}, {3, droppings}, {4, droppings}};
    // Because no sprite holds this colour, a pixel showing it can only have come through the
    // redirected entry.
    const COLORREF probe = RGB(1, 2, 3);  // in no sprite
    for (const Recolour& rc : cases) {
        gdi::COLORMAP map[5];
        // Starts from the base map for each case, so that exactly one entry differs between the
        // two bitmaps compared.
        std::copy(std::begin(base), std::end(base), map);
        map[rc.entry].to = probe;
        for (const CatSpriteInfo& e : kCatSprites) {
            SCOPED_TRACE("entry " + std::to_string(rc.entry) + ", sprite " + std::to_string(e.id));
            const gdi::Bitmap before = gdi::CreateMappedBitmap(App(), e.id, 0, base, 5);
            const gdi::Bitmap after = gdi::CreateMappedBitmap(App(), e.id, 0, map, 5);
            const gdi::Bitmap outline = gdi::LoadBitmap(App(), e.outlineId);
            ASSERT_FALSE(before.IsEmpty());
            int changed = 0, changedOffLine = 0, blueLost = 0;
            for (LONG y = 0; y < e.height; ++y) {
                for (LONG x = 0; x < e.width; ++x) {
                    const COLORREF b = before.GetPixel(x, y), a = after.GetPixel(x, y);
                    // Has to come before the skip of equal pixels only in reading order: it counts
                    // blue pixels that changed, whichever entry is being tried.
                    if (b == RGB(0, 0, 255)) blueLost += a != b;
                    if (a == b) continue;
                    ++changed;
                    EXPECT_EQ(a, probe);
                    // Entry 1 is the grey of the lines, so each pixel it changes must be set in
                    // the outline bitmap too.
                    if (rc.entry == 1) changedOffLine += outline.GetBit(x, y) == 0;
                }
            }
            EXPECT_EQ(blueLost, 0) << "the bubble's text must stay blue";
            EXPECT_EQ(changedOffLine, 0) << "the line colour reached pixels off the lines";
            // Sprites outside the case's set must come out identical; those inside it must change
            // somewhere, or the entry would have no effect on them.
            if (!rc.sprites.count(e.id)) {
                EXPECT_EQ(changed, 0);
            } else {
                EXPECT_GT(changed, 0) << "the entry's colour is missing from the sprite";
            }
        }
    }
}

TEST(Bubble, TextIsBlueInTheCloudAndTheCatLiesWhereTheSleepingCatLies) {
    const art::Dib bubble = LoadDib(156), bubbleMask = LoadDib(235);
    const art::Dib asleep = LoadDib(215);
    int blue = 0;
    for (int y = 0; y < bubble.height; ++y)
        for (int x = 0; x < bubble.width; ++x)
            if (bubble.index.at(x, y) == art::kBlue) {
                ++blue;
                // Rows count from the top, so a smaller y is higher up; the cat's part of the
                // bubble starts at kBubbleCatY.
                EXPECT_LT(y, art::kBubbleCatY) << "text must sit in the cloud, above the cat";
            }
    EXPECT_GT(blue, 80) << "too little text to read";
    // The lower two thirds of the sleeping cat (below its z's) has the same
    // shape in the bubble, at the offset the engine draws the bubble with.
    for (int y = asleep.height / 3; y < asleep.height; ++y)
        for (int x = 0; x < asleep.width; ++x)
            EXPECT_EQ(bubbleMask.index.at(art::kBubbleCatX + x, art::kBubbleCatY + y),
                      asleep.index.at(x, y))
                << "at " << x << ", " << y << " of the sleeping cat";
}

TEST(About, OneBitPictureWithATrailFromTheLeftAlongTheBottomUpTheRight) {
    const art::Dib about = LoadDib(171);
    // The size is asserted first because the regions below reach to column 371 and row 254 and
    // would otherwise read outside the picture.
    ASSERT_EQ(about.width, 371);
    ASSERT_EQ(about.height, 254);
    EXPECT_EQ(about.bitCount, 1);
    EXPECT_EQ(about.table, (std::vector<art::Rgb>{0x000000, 0xFFFFFF}));
    // Counts white pixels by adding up indices of 0 and 1. The right and bottom bounds are
    // exclusive, so 0, 0, 8, 254 covers columns 0 to 7 over the full height.
    auto whiteIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += about.index.at(x, y);
        return n;
    };
    EXPECT_GT(whiteIn(0, 0, 8, 254), 0) << "the trail comes in at the left edge";
    EXPECT_GT(whiteIn(0, 200, 371, 254), 400) << "the trail runs along the bottom";
    EXPECT_GT(whiteIn(330, 0, 371, 120), 100) << "the trail climbs the right edge";
    EXPECT_EQ(whiteIn(100, 0, 300, 150), 0) << "the middle stays free for the text";
}

// Takes the size from the header chunk that follows the 8-byte signature: width at offset 16,
// height at 20, highest byte first. Bytes 0, 0, 0, 32 give 32. Data that is too short or has
// another signature gives 0 x 0.
std::pair<int, int> PngSize(platform::module::Bytes b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return {0, 0};
    auto be = [&](int at) {
        return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
    };
    return {be(16), be(20)};
}

TEST(Icons, AppAndTrayIconsComeIn16And32Pixels) {
    for (int id : {128, 129}) {
        std::set<int> sizes;
        // One icon id can hold several images. Each must be square; sizes besides 16 and 32 are
        // accepted.
        for (auto png : App()->FindAll(ResType::Icon, id)) {
            const auto [w, h] = PngSize(png);
            EXPECT_EQ(w, h) << "icon " << id;
            sizes.insert(w);
        }
        EXPECT_TRUE(sizes.count(16)) << "icon " << id;
        EXPECT_TRUE(sizes.count(32)) << "icon " << id;
    }
}

struct WaveCase {
    const char* name;
    // Length of the samples alone, without the header or a padding byte.
    std::uint32_t dataBytes;
};

std::uint32_t Le32(platform::module::Bytes b, std::size_t at) {
    // The top byte is widened to unsigned before the shift, since 0x80 or more moved up 24 bits
    // does not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(Waves, MonoEightBitPcmOfExactLengthWithoutClicksOrClipping) {
    for (const WaveCase& wc :
         {WaveCase{"SND_1", 10347}, WaveCase{"SND_2", 21645}, WaveCase{"SND_3", 15640}}) {
        SCOPED_TRACE(wc.name);
        auto wave = App()->FindResource(ResType::Wave, wc.name);
        ASSERT_TRUE(wave);
        const auto b = *wave;
        // The fixed offsets below reach up to byte 43, so a shorter resource must stop the test
        // here.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The RIFF length leaves out its own 8-byte head: SND_1 has 10392 bytes in all and must
        // say 10384.
        EXPECT_EQ(Le32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(Le32(b, 16), 16u);
        EXPECT_EQ(b[20] | (b[21] << 8), 1);  // PCM
        EXPECT_EQ(b[22] | (b[23] << 8), 1);  // mono
        EXPECT_EQ(Le32(b, 24), 22050u);
        // Bytes per second equal the sample rate, as a mono 8-bit sample is one byte.
        EXPECT_EQ(Le32(b, 28), 22050u);
        EXPECT_EQ(b[32] | (b[33] << 8), 1);
        EXPECT_EQ(b[34] | (b[35] << 8), 8);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        ASSERT_EQ(Le32(b, 40), wc.dataBytes);
        // SND_1 has 10347 data bytes, an odd number, so one padding byte makes it 44 + 10347 + 1 =
        // 10392. SND_3 is even and ends right after its data.
        ASSERT_EQ(b.size(), 44 + wc.dataBytes + wc.dataBytes % 2);  // RIFF pads odd chunks
        // Leaves the padding byte out, so that back() is the last real sample.
        const auto pcm = b.subspan(44, wc.dataBytes);
        // Starting at the opposite extremes lets the first sample set both. Samples are unsigned,
        // with silence at 128.
        int lo = 255, hi = 0;
        for (std::uint8_t s : pcm) {
            lo = std::min<int>(lo, s);
            hi = std::max<int>(hi, s);
        }
        EXPECT_GT(lo, 0) << "clipped at the bottom";
        EXPECT_LT(hi, 255) << "clipped at the top";
        EXPECT_GT(hi - lo, 120) << "too quiet to hear";
        // Starts and ends at silence, and gets there smoothly.
        EXPECT_NEAR(pcm.front(), 128, 1);
        EXPECT_NEAR(pcm.back(), 128, 1);
        for (std::size_t i = 0; i < 100; ++i) {
            // The allowed distance from silence grows by one per sample, counted from either end:
            // sample 0 may be 127 to 129, sample 10 117 to 139. A sudden jump near the start or
            // end, heard as a click, falls outside.
            EXPECT_NEAR(pcm[i], 128, 1 + static_cast<int>(i)) << "sample " << i;
            EXPECT_NEAR(pcm[pcm.size() - 1 - i], 128, 1 + static_cast<int>(i));
        }
    }
}

}  // namespace
