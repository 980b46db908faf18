// Regions as pixel sets: every operation compared against a plain grid.
#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "platform/gdi/gdi.h"
#include "tests/gdi/gdi_test_util.h"

namespace {

using gdi_test::kLongMax;
using gdi_test::kLongMin;

using gdi::Region;
constexpr int kN = 12;  // grid of kN x kN, coordinates -2 .. kN-3
using Grid = std::bitset<kN * kN>;

// Bit y * kN + x stands for pixel (x - 2, y - 2), so negative coordinates are checked too.
Grid GridOf(const Region& r) {
    Grid g;
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x) g[y * kN + x] = r.Contains(x - 2, y - 2);
    return g;
}

// Touching rectangles pass, since right and bottom are exclusive; a shared pixel or a stored empty
// rectangle does not.
void ExpectDisjoint(const Region& r) {
    const auto& rs = r.Rects();
    for (size_t i = 0; i < rs.size(); ++i) {
        EXPECT_FALSE(IsRectEmpty(rs[i]));
        for (size_t j = i + 1; j < rs.size(); ++j)
            EXPECT_TRUE(IsRectEmpty(IntersectRect(rs[i], rs[j])));
    }
}

Region RandomRegion(std::mt19937& rng) {
    // Edges reach kN - 2 = 10, but a right edge is exclusive, so the last possible pixel is 9,
    // which is also the last one GridOf sees.
    std::uniform_int_distribution<int> c(-2, kN - 2);
    Region r;
    // Zero rectangles give the empty region, and equal edges further down give empty rectangles to
    // unite.
    const int n = static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) {
        int a = c(rng), b = c(rng), d = c(rng), e = c(rng);
        r.Union(Region(RECT{std::min(a, b), std::min(d, e), std::max(a, b), std::max(d, e)}));
    }
    return r;
}

TEST(RegionTest, OperationsMatchPixelSets) {
    // The fixed seed makes the rounds repeat, so the number printed on failure leads back to the
    // same pair.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 400; ++round) {
        const Region a = RandomRegion(rng), b = RandomRegion(rng);
        const Grid ga = GridOf(a), gb = GridOf(b);
        Region u = a, i = a, s = a;
        u.Union(b);
        i.Intersect(b);
        s.Subtract(b);
        ASSERT_EQ(GridOf(u), ga | gb) << round;
        ASSERT_EQ(GridOf(i), ga & gb) << round;
        ASSERT_EQ(GridOf(s), ga & ~gb) << round;
        ExpectDisjoint(u);
        ExpectDisjoint(i);
        ExpectDisjoint(s);
        ASSERT_EQ(a == b, ga == gb) << round;
        ASSERT_EQ(u.IsEmpty(), GridOf(u).none());
    }
}

TEST(RegionTest, EqualityIsByPixelsNotByRectangles) {
    Region halves(RECT{0, 0, 2, 4});
    halves.Union(Region(RECT{2, 0, 4, 4}));
    Region rows(RECT{0, 0, 4, 1});
    rows.Union(Region(RECT{0, 1, 4, 4}));
    EXPECT_EQ(halves, rows);
    EXPECT_EQ(halves, Region(RECT{0, 0, 4, 4}));
    EXPECT_FALSE(halves == Region(RECT{0, 0, 4, 3}));
    EXPECT_EQ(Region(RECT{3, 3, 1, 1}), Region());  // an inverted rectangle holds nothing
}

TEST(RegionTest, BoundsAndOffset) {
    Region r(RECT{1, 1, 2, 2});
    r.Union(Region(RECT{5, 0, 6, 3}));
    EXPECT_EQ(r.Bounds(), (RECT{1, 0, 6, 3}));
    r.Offset(-3, 10);
    EXPECT_EQ(r.Bounds(), (RECT{-2, 10, 3, 13}));
    EXPECT_TRUE(r.Contains(-2, 11));
    // Inside Bounds but in neither rectangle: the first one now covers just (-2, 11).
    EXPECT_FALSE(r.Contains(-2, 10));
    EXPECT_EQ(Region().Bounds(), (RECT{}));
    // An absurd offset squeezes at the edge of the range instead of wrapping.
    r.Offset(kLongMax, 0);
    // The second rectangle starts at x = 2, and 2 + kLongMax does not fit, so both its edges stop
    // at kLongMax and it has no width, which EXPECT_LE allows.
    for (const RECT& q : r.Rects()) EXPECT_LE(q.left, q.right);
    EXPECT_FALSE(r.Contains(0, 11));
}

TEST(RegionTest, RepeatedUnionOfTheSameAreaStaysSmall) {
    Region r;
    for (int i = 0; i < 100; ++i) r.Union(Region(RECT{10, 10, 40, 40}));
    EXPECT_EQ(r.Rects().size(), 1u);
    // Strips one pixel wide: the first 30 lie inside the square, the last 20 add x = 40 to 59 one
    // at a time and have to be merged into it, or the count would grow.
    for (int i = 0; i < 50; ++i) r.Union(Region(RECT{10 + i, 10, 11 + i, 40}));
    EXPECT_EQ(r, Region(RECT{10, 10, 60, 40}));
    EXPECT_EQ(r.Rects().size(), 1u);
}

}  // namespace
