/*
 * Checks the rectangle helpers on overlapping, disjoint and empty input, and that LONG conversion
 * and addition clamp at the limits.
 */
#include "platform/base/wintypes.h"

#include <gtest/gtest.h>

#include <limits>

TEST(WinTypes, RectIntersectionAndUnion) {
    const RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, far{30, 30, 40, 40};
    EXPECT_EQ(IntersectRect(a, b), (RECT{5, 5, 10, 10}));
    EXPECT_EQ(IntersectRect(a, far), RECT{});
    EXPECT_EQ(UnionRect(a, b), (RECT{0, 0, 20, 20}));
    // Counting the empty rectangle's corner (0, 0) would give {0, 0, 20, 20} instead of b.
    EXPECT_EQ(UnionRect(RECT{}, b), b);
}

TEST(WinTypes, SaturationNeverWraps) {
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    // The fraction is cut toward zero on both sides; NaN, which has no nearer limit, becomes 0.
    EXPECT_EQ(SaturateToLong(43.5), 43);
    EXPECT_EQ(SaturateToLong(-43.5), -43);
    EXPECT_EQ(SaturateToLong(1e300), kMax);
    EXPECT_EQ(SaturateToLong(-1e300), kMin);
    EXPECT_EQ(SaturateToLong(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(SaturatingAdd(3, 4), 7);
}
