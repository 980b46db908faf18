/*
 * Builds regions from corner coordinates and combines them through Region's own set operations,
 * classing the result by how many rectangles it holds.
 */
#include "platform/gdi/regions.h"

#include <algorithm>

namespace gdi {

Region CreateRectRgn(LONG left, LONG top, LONG right, LONG bottom) {
    // Reversed corners would otherwise make an empty rectangle, which Region drops; (10, 0, 4, 5)
    // becomes {4, 0, 10, 5}.
    return Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                       std::max(top, bottom)});
}

Region CreateRectRgnIndirect(const RECT* r) {
    if (!r) return Region();
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

int RegionKind(const Region& r) {
    if (r.IsEmpty()) return NULLREGION;
    return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CombineRgn(Region* dest, const Region* src1, const Region* src2, int mode) {
    if (!dest || !src1 || (mode != RGN_COPY && !src2)) return RGN_ERROR;
    // Working on a copy lets dest be one of the sources and leaves it untouched when the mode
    // turns out unknown.
    Region result = *src1;
    switch (mode) {
        case RGN_AND:
            result.Intersect(*src2);
            break;
        case RGN_OR:
            result.Union(*src2);
            break;
        case RGN_DIFF:
            result.Subtract(*src2);
            break;
        case RGN_COPY:
            break;
        case RGN_XOR: {
            // Union less overlap leaves the pixels that lie in exactly one source.
            Region both = *src1;
            both.Intersect(*src2);
            result.Union(*src2);
            result.Subtract(both);
            break;
        }
        default:
            return RGN_ERROR;
    }
    *dest = std::move(result);
    return RegionKind(*dest);
}

}  // namespace gdi
