/*
 * Stores palettes as plain colour lists and records the selected one as a bare pointer in the
 * context; GetNearestColor does not consult it.
 */
#include "platform/gdi/palette.h"

#include <algorithm>

#include "platform/gdi/dc_impl.h"

namespace gdi {

BOOL Palette::CreatePalette(const LOGPALETTE* lp) {
    // Clearing comes before the checks, so a failed call also discards the colours held before.
    m_entries.clear();
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 256) return FALSE;
    m_entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return TRUE;
}

UINT Palette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const {
    if (!out || start >= m_entries.size()) return 0;
    // start is below the size here, so the subtraction cannot wrap; with 20 entries, start 18 and
    // count 5 give 2.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(m_entries.size()) - start);
    std::copy_n(m_entries.begin() + start, n, out);
    return n;
}

Palette* GetDefaultPalette() {
    // The stock palette: the twenty static colours of a palette display.
    static Palette stock;
    // The static initialiser runs once, even when threads race to the first call, so the colours
    // are in before the pointer is handed out.
    static const bool filled = [] {
        static const BYTE colours[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        LOGPALETTE lp;
        lp.palNumEntries = 20;
        for (int i = 0; i < 20; ++i)
            lp.palPalEntry[i] = PALETTEENTRY{colours[i][0], colours[i][1], colours[i][2], 0};
        return stock.CreatePalette(&lp) == TRUE;
    }();
    (void)filled;
    return &stock;
}

Palette* SelectPalette(DC* dc, Palette* palette, BOOL /*forceBackground*/) {
    if (!dc || !palette) return nullptr;
    DC::Impl& d = DcAccess::Of(*dc);
    // A null pointer in the context stands for the stock palette, so the caller gets something it
    // can select back.
    Palette* previous = d.palette ? d.palette : GetDefaultPalette();
    d.palette = palette;
    return previous;
}

UINT RealizePalette(DC* /*dc*/) {
    return 0;
}

COLORREF GetNearestColor(const DC* dc, COLORREF c) {
    if (!dc) return CLR_INVALID;
    return c & 0x00FFFFFF;
}

}  // namespace gdi
