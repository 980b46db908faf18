#include "sheet_painter.h"

const std::vector<Mode>& SheetModes() {
    static const std::vector<Mode> modes = {
        {"colour", false, {0xFFFFFF, 0x808080, 0xFFFF00, 0x008080, 0x000080}},
        // Every entry changed: body, lines, steam, and both dropping colours.
        {"recoloured",
         false,
         {RGB(255, 214, 150), RGB(170, 40, 20), RGB(255, 0, 255), RGB(0, 150, 0),
          RGB(255, 128, 0)}},
        {"outline", true, {}, RGB(0, 0, 128)},
    };
    return modes;
}
