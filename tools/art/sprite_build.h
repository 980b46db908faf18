// Turning a sprite's colour art into its three bitmaps: the colour image, the
// mask (0 where the sprite is opaque) and the outline (1 on the lines of the
// drawing: contour, stripes, face, and the outer edge of anything else).
#pragma once

#include "image_io.h"
#include "pixel_source.h"

namespace art {

struct SpriteBitmaps {
    IndexImage color;    // VGA indices, black where transparent
    IndexImage mask;     // 0 opaque, 1 around
    IndexImage outline;  // 1 on the lines
};

// `art` holds VGA indices or kTransparent.
SpriteBitmaps BuildSprite(const IndexImage& art);

}  // namespace art
