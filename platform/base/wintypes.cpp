/*
 * Rectangle and coordinate arithmetic with defined results at the edges: empty rectangles are
 * settled explicitly, and numbers out of range stop at the LONG limits.
 */
#include "platform/base/wintypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

RECT IntersectRect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch end here too: right 10 against left 10 leaves no width.
    if (IsRectEmpty(r)) return RECT{};
    return r;
}

RECT UnionRect(const RECT& a, const RECT& b) {
    if (IsRectEmpty(a)) return IsRectEmpty(b) ? RECT{} : b;
    if (IsRectEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

LONG SaturateToLong(double v) {
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<LONG>::min();
    constexpr double hi = std::numeric_limits<LONG>::max();
    if (v <= lo) return std::numeric_limits<LONG>::min();
    if (v >= hi) return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(v);  // truncates toward zero
}

LONG SaturatingAdd(LONG a, LONG b) {
    // The 64-bit sum of two LONGs cannot overflow; 2147483647 + 1 is then clamped to 2147483647.
    const std::int64_t s = static_cast<std::int64_t>(a) + b;
    return static_cast<LONG>(std::clamp<std::int64_t>(s, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}
