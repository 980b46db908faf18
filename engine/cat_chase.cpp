#include "engine/cat_chase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

LONG SaturatingSub(LONG a, LONG b) {
    const std::int64_t s = static_cast<std::int64_t>(a) - b;
    return static_cast<LONG>(std::clamp<std::int64_t>(s, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

RunSprites RunSpritesFor(double t, double dx) {
    const bool right = dx > 0;
    if (t >= 0.92) return {131, 132};                                            // down
    if (t >= 0.38) return right ? RunSprites{134, 135} : RunSprites{142, 143};   // down-right/left
    if (t >= -0.38) return right ? RunSprites{141, 144} : RunSprites{133, 136};  // right/left
    if (t > -0.92) return right ? RunSprites{145, 146} : RunSprites{137, 138};   // up-right/left
    return {157, 158};                                                           // up
}

ChaseVector ChaseVectorTo(POINT from, POINT target) {
    // The differences of two 32-bit coordinates need 33 bits.
    const double dx = static_cast<double>(static_cast<std::int64_t>(target.x) - from.x);
    const double dy = static_cast<double>(static_cast<std::int64_t>(target.y) - from.y);
    const double d = std::sqrt(dx * dx + dy * dy);
    return {dx, dy, d, d > 0 ? dy / d : 0.0};
}

POINT MoveAlong(POINT pos, const ChaseVector& v, UINT travelDistance) {
    if (!(v.d > 0)) return pos;  // on the target: no direction to move in
    // k is infinite for a stride of 0, and the quotients are then 0.
    const double k = v.d / static_cast<double>(travelDistance);
    return {SaturatingAdd(pos.x, SaturateToLong(v.dx / k)),
            SaturatingAdd(pos.y, SaturateToLong(v.dy / k))};
}

POINT ClampToSurface(POINT pos, const RECT& bounds, float factor) {
    if (pos.x < 1) pos.x = 1;
    if (pos.y < 1) pos.y = 1;
    const float m = factor * 32.0f;
    const LONG margin = SaturateToLong(m);
    if (static_cast<float>(pos.x) > static_cast<float>(bounds.right) - m)
        pos.x = SaturatingSub(bounds.right, margin);
    if (static_cast<float>(pos.y) > static_cast<float>(bounds.bottom) - m)
        pos.y = SaturatingSub(bounds.bottom, margin);
    return pos;
}
