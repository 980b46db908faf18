// Logical palettes on a true-colour display: a palette holds the colours a
// picture would like, selecting and realising it changes nothing on the
// screen (every colour is shown as it is), and the nearest colour of any
// colour is itself. Pictures keep their palette logic so that it can be
// tested, and so that a palette device could be served later.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace gdi {

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
    friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

// A logical palette as it is handed to CreatePalette: palNumEntries of the
// entries count (1 to 256).
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256];
};

// A palette object; empty until CreatePalette succeeds.
class Palette {
public:
    Palette() = default;
    virtual ~Palette() = default;
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    // Takes the entries of `lp`; FALSE (and no palette) for a null record,
    // no entries or more than 256.
    BOOL CreatePalette(const LOGPALETTE* lp);
    bool IsEmpty() const { return m_entries.empty(); }
    UINT GetEntryCount() const { return static_cast<UINT>(m_entries.size()); }
    // Copies up to `count` entries from `start`; returns how many.
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const;
    void DeleteObject() { m_entries.clear(); }

private:
    std::vector<PALETTEENTRY> m_entries;
};

// The palette every context starts with.
Palette* GetDefaultPalette();

// Selects a palette into the context and returns the one it replaces (the
// default palette at first). A null palette is not selected: the context
// keeps its palette and null is returned. The context only remembers the
// palette; a palette must outlive the contexts it is selected into.
Palette* SelectPalette(DC* dc, Palette* palette, BOOL forceBackground);
// The number of system palette entries realising changed: always 0 here.
UINT RealizePalette(DC* dc);
// The colour the device shows for `c`: `c` itself (without its palette
// flags byte) on a true-colour display; CLR_INVALID without a context.
COLORREF GetNearestColor(const DC* dc, COLORREF c);

}  // namespace gdi
