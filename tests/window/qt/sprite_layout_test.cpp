// Which parts of the desktop's store become subsurfaces on Wayland: each
// image found again from the painted pixels around what changed, near ones
// sharing one, the rest untouched.
#include <gtest/gtest.h>

#include <QRect>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/qt/wayland/sprite_layout.h"

using platform::window::wayland::ComposeSprite;
using platform::window::wayland::PaintedBounds;
using platform::window::wayland::RelaySprites;

namespace {

// A store with the given rectangles painted (colour 0x123456).
gdi::Bitmap StoreWith(const std::vector<QRect>& painted) {
    gdi::Bitmap store = gdi::Bitmap::Create(gdi::Bitmap::Kind::Overlay, 400, 300);
    for (const QRect& r : painted)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) store.SetOverlayPixel(x, y, 0x123456, 0);
    return store;
}

std::vector<QRect> Sorted(std::vector<QRect> v) {
    std::sort(v.begin(), v.end(), [](const QRect& a, const QRect& b) {
        return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
    });
    return v;
}

}  // namespace

TEST(SpriteLayout, PaintedBoundsAreTightAndEmptyOverNothing) {
    const gdi::Bitmap store = StoreWith({QRect(70, 10, 5, 3), QRect(60, 20, 1, 1)});
    // Across two tiles of the store.
    EXPECT_EQ(PaintedBounds(store, QRect(0, 0, 200, 100)), QRect(60, 10, 15, 11));
    EXPECT_EQ(PaintedBounds(store, QRect(72, 0, 200, 12)), QRect(72, 10, 3, 2));
    EXPECT_TRUE(PaintedBounds(store, QRect(100, 100, 50, 50)).isEmpty());
    // Outside the store: nothing, and nothing read beyond it.
    EXPECT_TRUE(PaintedBounds(store, QRect(390, 290, 50, 50)).isEmpty());
}

TEST(SpriteLayout, ImagesFollowWhatChanged) {
    struct Case {
        const char* what;
        std::vector<QRect> before;   // the sprites shown
        std::vector<QRect> painted;  // the store now
        std::vector<QRect> dirty;    // what changed
        std::vector<QRect> expected;
    };
    const std::vector<Case> cases = {
        {"a first image",
         {},
         {QRect(10, 10, 20, 20)},
         {QRect(0, 0, 400, 300)},
         {QRect(10, 10, 20, 20)}},
        {"the cat moved: its old place is cleared, the new one found",
         {QRect(10, 10, 20, 20)},
         {QRect(100, 10, 20, 20)},
         {QRect(10, 10, 20, 20), QRect(100, 10, 20, 20)},
         {QRect(100, 10, 20, 20)}},
        {"a dropping left behind keeps a sprite of its own",
         {QRect(10, 10, 40, 20)},
         {QRect(10, 25, 4, 4), QRect(200, 10, 20, 20)},
         {QRect(10, 10, 40, 20), QRect(200, 10, 20, 20)},
         {QRect(10, 25, 4, 4), QRect(200, 10, 20, 20)}},
        {"an image not touched stays as it was, even where nothing is painted now",
         {QRect(300, 200, 10, 10)},
         {QRect(10, 10, 20, 20)},
         {QRect(0, 0, 50, 50)},
         {QRect(10, 10, 20, 20), QRect(300, 200, 10, 10)}},
        {"near images share one: a bubble over the cat",
         {},
         {QRect(50, 50, 20, 20), QRect(60, 30, 10, 15)},
         {QRect(0, 0, 400, 300)},
         {QRect(50, 30, 20, 40)}},
        {"the cat walking onto a dropping takes it in",
         {QRect(100, 100, 4, 4)},
         {QRect(100, 100, 4, 4), QRect(106, 90, 20, 20)},
         {QRect(106, 90, 20, 20)},
         {QRect(100, 90, 26, 20)}},
        {"all cleared",
         {QRect(10, 10, 20, 20), QRect(100, 100, 5, 5)},
         {},
         {QRect(0, 0, 400, 300)},
         {}},
    };
    for (const Case& c : cases) {
        const gdi::Bitmap store = StoreWith(c.painted);
        QRegion dirty;
        for (const QRect& r : c.dirty) dirty += r;
        const auto got =
            RelaySprites(c.before, dirty, [&](const QRect& r) { return PaintedBounds(store, r); });
        EXPECT_EQ(Sorted(got), Sorted(c.expected)) << c.what;
    }
}

TEST(SpriteLayout, ManyImagesAreMergedNearestFirst) {
    // A trail of 10 marks 20 pixels apart, and one far away, at most 4 sprites.
    std::vector<QRect> marks;
    for (int i = 0; i < 10; ++i) marks.push_back(QRect(10 + 20 * i, 10, 4, 4));
    marks.push_back(QRect(350, 250, 4, 4));
    const gdi::Bitmap store = StoreWith(marks);
    const auto got = RelaySprites(
        {}, QRegion(0, 0, 400, 300), [&](const QRect& r) { return PaintedBounds(store, r); }, 8, 4);
    ASSERT_LE(got.size(), 4u);
    // Every mark is in one; the far one stays on its own.
    for (const QRect& m : marks)
        EXPECT_EQ(
            std::count_if(got.begin(), got.end(), [&](const QRect& s) { return s.contains(m); }),
            1);
    EXPECT_NE(std::find(got.begin(), got.end(), QRect(350, 250, 4, 4)), got.end());
}

TEST(SpriteLayout, ComposedAsOpaqueBlocksOrTransparentBlack) {
    gdi::Bitmap store = StoreWith({QRect(1, 0, 1, 1)});
    store.SetOverlayPixel(0, 1, 0x00FF00, 0);
    // Each store pixel a 2 x 2 block, in a buffer wider than the sprite.
    std::vector<std::uint32_t> out(6 * 4, 0xDEADBEEF);
    ComposeSprite(store, QRect(0, 0, 2, 2), 2, out.data(), 6);
    const std::uint32_t c = 0xFF123456, g = 0xFF00FF00, t = 0;
    const std::uint32_t x = 0xDEADBEEF;  // beyond the sprite: untouched
    const std::vector<std::uint32_t> expected = {
        t, t, c, c, x, x,  //
        t, t, c, c, x, x,  //
        g, g, t, t, x, x,  //
        g, g, t, t, x, x,
    };
    EXPECT_EQ(out, expected);
}
