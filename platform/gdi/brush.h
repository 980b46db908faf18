// Solid brushes and filling with them, as background painting uses them.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace gdi {

// A solid brush: one colour.
struct Brush {
    COLORREF color = 0;
};

inline Brush CreateSolidBrush(COLORREF c) {
    return Brush{c & 0x00FFFFFF};
}

// Fills the rectangle (logical coordinates, right and bottom outside) with
// the brush, within the context's clip; on an overlay the pixels become
// opaque. Returns FALSE for a null argument.
BOOL FillRect(DC* dc, const RECT* r, const Brush* brush);

}  // namespace gdi
