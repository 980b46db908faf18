// What a context tells about its device and its pixels: the capabilities a
// true-colour display reports, and reading one pixel back.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace gdi {

// GetDeviceCaps indices.
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int RC_PALETTE = 0x0100;  // RASTERCAPS bit: a palette device

// Every context here stands for the screen, a 24-bit true-colour device
// without a palette: BITSPIXEL 24, PLANES 1, NUMCOLORS -1, SIZEPALETTE 0,
// RASTERCAPS without RC_PALETTE. Other indices give 0, as does a null context.
int GetDeviceCaps(const DC* dc, int index);

// The colour at a logical point, or CLR_INVALID outside the context's bitmap
// or clip. Monochrome pixels read black or white; overlay pixels their
// colour over black.
COLORREF GetPixel(const DC* dc, LONG x, LONG y);

}  // namespace gdi
