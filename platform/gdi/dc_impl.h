// Inside the drawing layer: what a device context holds, and the walk over
// the rectangles a drawing operation may touch, shared by the transfers, the
// fills and the picture drawing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/gdi/gdi.h"

namespace gdi {

class Palette;

struct DC::Impl {
    bool surface = false;
    Bitmap* bitmap = nullptr;  // the selected bitmap, or the surface's target
    POINT origin{};            // bitmap position of logical (0, 0)
    Region surfaceClip;        // logical; surfaces only
    bool hasUserClip = false;
    Region userClip;  // logical, as selected
    Region clip;      // logical; in force when surface || hasUserClip
    std::function<void(const RECT&)> onDamage;
    Palette* palette = nullptr;  // the selected logical palette; null: the default
};

struct DcAccess {
    static DC::Impl& Of(DC& dc) { return *dc.m_impl; }
    static const DC::Impl& Of(const DC& dc) { return *dc.m_impl; }
};

namespace detail {

// A rectangle in 64-bit bitmap coordinates, for arithmetic on logical
// coordinates and extents that may lie anywhere in the 32-bit range.
struct Box {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

inline Box Meet(const Box& a, const Box& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

inline RECT ToRect(const Box& b) {
    return {static_cast<LONG>(b.left), static_cast<LONG>(b.top), static_cast<LONG>(b.right),
            static_cast<LONG>(b.bottom)};
}

// Calls fn(box) for each part of `box` within one overlay tile, so that a
// loop over a part's rows stays inside one run of storage; other kinds take
// the box whole.
template <class Fn>
void ForEachTilePart(const Bitmap& bitmap, const Box& box, Fn&& fn) {
    if (bitmap.GetKind() != Bitmap::Kind::Overlay) {
        fn(box);
        return;
    }
    constexpr std::int64_t T = Bitmap::kOverlayTile;
    for (std::int64_t top = box.top; top < box.bottom; top = (top / T + 1) * T)
        for (std::int64_t left = box.left; left < box.right; left = (left / T + 1) * T)
            fn(Box{left, top, std::min(box.right, (left / T + 1) * T),
                   std::min(box.bottom, (top / T + 1) * T)});
}

// Calls fn(Box) for each part of `area` (bitmap coordinates) that the
// context may draw on: inside its bitmap and its clip (and, on an overlay,
// inside one tile). The parts are disjoint. Allocates nothing.
template <class Fn>
void ForEachVisible(const DC::Impl& dc, const Box& area, Fn&& fn) {
    if (!dc.bitmap || dc.bitmap->IsEmpty()) return;
    const Box bounds{0, 0, dc.bitmap->Width(), dc.bitmap->Height()};
    const Box target = Meet(area, bounds);
    if (target.Empty()) return;
    if (!dc.surface && !dc.hasUserClip) {
        ForEachTilePart(*dc.bitmap, target, fn);
        return;
    }
    for (const RECT& r : dc.clip.Rects()) {
        const Box c{std::int64_t{r.left} + dc.origin.x, std::int64_t{r.top} + dc.origin.y,
                    std::int64_t{r.right} + dc.origin.x, std::int64_t{r.bottom} + dc.origin.y};
        const Box part = Meet(c, target);
        if (!part.Empty()) ForEachTilePart(*dc.bitmap, part, fn);
    }
}

// The logical rectangle as a box in bitmap coordinates.
inline Box LogicalToBitmap(const DC::Impl& dc, std::int64_t left, std::int64_t top,
                           std::int64_t right, std::int64_t bottom) {
    return {left + dc.origin.x, top + dc.origin.y, right + dc.origin.x, bottom + dc.origin.y};
}

// For a stretch of `extent` destination pixels over `srcExtent` source
// pixels, destination pixel i takes source offset floor(i * srcExtent /
// extent). Returns the smallest i in [0, extent] whose offset is >= t, so
// that a source range maps to a destination range without a loop. Extents
// are positive and below 2^31, so no product overflows.
inline std::int64_t FirstAtLeast(std::int64_t t, std::int64_t extent, std::int64_t srcExtent) {
    if (t <= 0) return 0;
    if (t >= srcExtent) return extent;  // every offset is below srcExtent
    return (t * extent + srcExtent - 1) / srcExtent;
}

inline void Damage(const DC::Impl& dc, const Box& b) {
    if (dc.onDamage) dc.onDamage(ToRect(b));
}

// The block transfer behind BitBlt and StretchBlt, in logical coordinates of
// each context; the colours are those the conversions take.
BOOL Transfer(DC::Impl& dst, COLORREF dstText, COLORREF dstBk, std::int64_t x, std::int64_t y,
              std::int64_t w, std::int64_t h, const DC::Impl& src, COLORREF srcBk,
              std::int64_t xSrc, std::int64_t ySrc, std::int64_t wSrc, std::int64_t hSrc,
              DWORD rop);

}  // namespace detail
}  // namespace gdi
