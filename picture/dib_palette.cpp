/*
 * Copies the colour table entry by entry into a zeroed LOGPALETTE on the heap, so index i means
 * the same colour in both; the block is freed on return.
 */
#include "picture/dib_palette.h"

#include <memory>
#include <new>

BOOL CDIBPalette::CreateFromDIB(CDIB* dib) {
    const int n = dib->NumColors();
    if (n == 0) return FALSE;
    std::unique_ptr<gdi::LOGPALETTE> lp(new (std::nothrow) gdi::LOGPALETTE{});
    if (!lp) return FALSE;
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(n);
    const gdi::RGBQUAD* table = dib->ColorTable();
    for (int i = 0; i < n; ++i) {
        lp->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    }
    return CreatePalette(lp.get());
}
