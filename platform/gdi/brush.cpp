/*
 * Forwards to DC::FillSolidRect after the null checks; clipping and damage happen there.
 */
#include "platform/gdi/brush.h"

namespace gdi {

BOOL FillRect(DC* dc, const RECT* r, const Brush* brush) {
    if (!dc || !r || !brush) return FALSE;
    dc->FillSolidRect(*r, brush->color);
    return TRUE;
}

}  // namespace gdi
