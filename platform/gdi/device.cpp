/*
 * Answers capability queries with constants, whatever the context's bitmap, and reads single
 * pixels after checking clip and bitmap bounds.
 */
#include "platform/gdi/device.h"

#include "platform/gdi/dc_impl.h"

namespace gdi {

int GetDeviceCaps(const DC* dc, int index) {
    if (!dc) return 0;
    switch (index) {
        case BITSPIXEL:
            return 24;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case SIZEPALETTE:
            return 0;
        case RASTERCAPS:
            return 0;  // no palette; the blit capabilities are not asked for
        default:
            return 0;
    }
}

COLORREF GetPixel(const DC* dc, LONG x, LONG y) {
    if (!dc) return CLR_INVALID;
    const DC::Impl& d = DcAccess::Of(*dc);
    if (!d.bitmap || d.bitmap->IsEmpty()) return CLR_INVALID;
    // The clip is logical, so it is tested before the origin is added.
    const Region* clip = dc->GetClipRegion();
    if (clip && !clip->Contains(x, y)) return CLR_INVALID;
    // The sum is 64-bit: x 2147483647 with origin 10 gives 2147483657, which the width test
    // rejects instead of overflowing.
    const std::int64_t bx = std::int64_t{x} + d.origin.x, by = std::int64_t{y} + d.origin.y;
    if (bx < 0 || by < 0 || bx >= d.bitmap->Width() || by >= d.bitmap->Height()) return CLR_INVALID;
    return d.bitmap->GetPixel(static_cast<LONG>(bx), static_cast<LONG>(by));
}

}  // namespace gdi
