// How the sprite sheet draws one sprite. The sheet must show exactly what
// users see, so its painter goes through the cat's own drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image_io.h"
#include "platform/base/wintypes.h"

// A way of drawing the cat: colours of the map, or outlined in one colour.
struct Mode {
    std::string name;
    bool outline = false;
    std::vector<COLORREF> to;  // the five "to" colours of the colour map
    COLORREF outlineColor = RGB(0, 0, 128);
};

struct Background {
    std::string name;
    art::Rgb rgb;
    art::Rgb label;
};

// The default map, a map with every entry changed, and the outlined cat.
const std::vector<Mode>& SheetModes();

class SheetPainter {
public:
    virtual ~SheetPainter() = default;
    virtual SIZE SpriteSize(int id) = 0;
    // Draws sprite `id` with its top-left at (x, y), `factor` times its size.
    virtual void Draw(art::RgbaImage& canvas, int x, int y, int id, const Mode& mode,
                      float factor) = 0;
};

// Through the cat's own drawing, and a quick one of our own for debugging
// the art without the engine; null when the sprites cannot be loaded.
std::unique_ptr<SheetPainter> MakeEnginePainter();
std::unique_ptr<SheetPainter> MakePreviewPainter();
