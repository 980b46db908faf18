// Inside the drawing layer: the pixel storage behind a Bitmap and the colour
// conversions between COLORREF and the stored word.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi {

// Colour and overlay: `color` holds 0x00RRGGBB words (the overlay's "set"),
// `keep` the overlay's keep words; monochrome: `mono` holds one 0/1 byte per
// pixel.
struct Bitmap::Pixels {
    std::vector<std::uint32_t> color;
    std::vector<std::uint32_t> keep;
    std::vector<std::uint8_t> mono;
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
