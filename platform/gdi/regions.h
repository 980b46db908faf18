// Regions as pictures and windows build them: from rectangles, combined
// into a destination, then selected as a context's clip (DC::SelectClipRgn).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace gdi {

inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// The rectangle's pixels; corners given in either order are put in order.
Region CreateRectRgn(LONG left, LONG top, LONG right, LONG bottom);
Region CreateRectRgnIndirect(const RECT* r);  // an empty region for null

// dest = src1 <mode> src2 (RGN_COPY: src1 alone). dest may be one of the
// sources. Returns NULLREGION, SIMPLEREGION or COMPLEXREGION for the result,
// or RGN_ERROR (dest unchanged) for a null argument or an unknown mode.
int CombineRgn(Region* dest, const Region* src1, const Region* src2, int mode);

// The kind of a region: NULLREGION, SIMPLEREGION (one rectangle) or
// COMPLEXREGION.
int RegionKind(const Region& r);

}  // namespace gdi
