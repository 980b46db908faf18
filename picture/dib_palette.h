// CDIBPalette: the logical palette made from a picture's colour table, so a
// palette display can show the picture in its own colours. Selecting and
// realising it is the cat window's business.
#pragma once

#include "picture/picture_file.h"
#include "platform/gdi/palette.h"

class CDIBPalette : public gdi::Palette {
public:
    CDIBPalette() = default;

    // Builds the palette from the picture's colour table. FALSE, with no
    // palette made, for pictures without a table (16, 24 and 32 bits).
    BOOL CreateFromDIB(CDIB* dib);
};
