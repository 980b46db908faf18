// The sprites built into the program: every id of the table is there, at
// its size, with a mask and an outline of the same size, and the mask
// covers every pixel the colour image paints.
#include <gtest/gtest.h>

#include "cat_fixture.h"
#include "platform/module/module.h"

using namespace cattest;

namespace {

std::uint16_t BitsPerPixel(const platform::module::Module* m, std::uint32_t id) {
    const auto bytes = m->FindResource(platform::module::ResType::Bitmap, id);
    if (!bytes || bytes->size() < 16) return 0;
    return static_cast<std::uint16_t>((*bytes)[14] | ((*bytes)[15] << 8));
}

TEST(RealArt, EverySpriteLoadsWithItsSizeMaskAndOutline) {
    const platform::module::Module* app = platform::module::GetModuleHandleA(nullptr);
    ASSERT_NE(app, nullptr);
    if (!app->FindResource(platform::module::ResType::Bitmap, kCatSprites[0].id))
        GTEST_SKIP() << "the cat's art is not built into this tree yet";

    World w;
    w.host.m_pModule = app;
    CCat cat(w.host);
    for (const CatSpriteInfo& s : kCatSprites) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(BitsPerPixel(app, s.id), 4);
        EXPECT_EQ(BitsPerPixel(app, s.maskId), 1);
        EXPECT_EQ(BitsPerPixel(app, s.outlineId), 1);
        gdi::Bitmap* colour = cat.GetSprite(s.id, 0);
        gdi::Bitmap* mask = cat.GetSprite(s.id, 1);
        gdi::Bitmap* outline = cat.GetSprite(s.id, 2);
        ASSERT_FALSE(colour->IsEmpty());
        ASSERT_FALSE(mask->IsEmpty());
        ASSERT_FALSE(outline->IsEmpty());
        EXPECT_EQ(colour->Width(), s.width);
        EXPECT_EQ(colour->Height(), s.height);
        EXPECT_EQ(mask->Width(), s.width);
        EXPECT_EQ(mask->Height(), s.height);
        EXPECT_EQ(outline->Width(), s.width);
        EXPECT_EQ(outline->Height(), s.height);
        int uncovered = 0;
        for (LONG y = 0; y < s.height; ++y)
            for (LONG x = 0; x < s.width; ++x)
                if (colour->GetPixel(x, y) != RGB(0, 0, 0) && mask->GetBit(x, y) != 0) ++uncovered;
        EXPECT_EQ(uncovered, 0) << "painted pixels outside the mask";
    }
}

}  // namespace
