#include "sprite_build.h"

namespace art {

SpriteBitmaps BuildSprite(const IndexImage& art) {
    SpriteBitmaps out{IndexImage(art.width, art.height, kBlack),
                      IndexImage(art.width, art.height, 1), IndexImage(art.width, art.height, 0)};
    auto open = [&](int x, int y) { return !art.inside(x, y) || art.at(x, y) == kTransparent; };
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            const std::uint8_t c = art.at(x, y);
            if (c == kTransparent) continue;
            out.color.at(x, y) = c;
            out.mask.at(x, y) = 0;
            // Lines are drawn in grey, features in black, text in blue and
            // steam in aqua; the body's silver is the fill the outlined cat
            // lets the surface show through. Other colours (the droppings)
            // keep their outer edge, so they still read as shapes.
            bool line = c == kGrey || c == kBlack || c == kBlue || c == kAqua;
            if (!line && c != kSilver)
                line = open(x - 1, y) || open(x + 1, y) || open(x, y - 1) || open(x, y + 1);
            out.outline.at(x, y) = line ? 1 : 0;
        }
    }
    return out;
}

}  // namespace art
