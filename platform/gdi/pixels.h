// Inside the drawing layer: the pixel storage behind a Bitmap and the colour
// conversions between COLORREF and the stored word.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi {

// Colour: `color` holds 0x00RRGGBB words; monochrome: `mono` holds one 0/1
// byte per pixel. Overlay: square tiles, row-major, each made at the first
// write into it and dropped when it is cleared back to transparent; a tile
// that is not there is transparent.
struct Bitmap::Pixels {
    struct Tile {
        std::uint32_t set[kOverlayTile * kOverlayTile];
        std::uint32_t keep[kOverlayTile * kOverlayTile];
    };
    std::vector<std::uint32_t> color;
    std::vector<std::uint8_t> mono;
    LONG tilesX = 0;
    std::vector<std::unique_ptr<Tile>> tiles;
};

namespace detail {

inline constexpr std::uint32_t kRgbMask = 0x00FFFFFF;
inline constexpr std::uint32_t kKeepAll = 0x00FFFFFF;

// COLORREF 0x00BBGGRR <-> stored 0x00RRGGBB (the same swap both ways).
constexpr std::uint32_t SwapRB(std::uint32_t c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The largest bitmap we make: 2^28 pixels (a 16384 x 16384 virtual screen),
// far beyond any sprite or monitor set, and small enough to allocate.
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

}  // namespace detail
}  // namespace gdi
