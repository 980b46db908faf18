// Inside the drawing layer: expanding a run-length stream of colour-table
// indices (8 or 4 bits a pixel) into 8-bit rows, for a window of the picture
// only, so that a direct draw decodes into memory the size of what it shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::detail {

// Where the expansion goes: storage rows rowLo..rowHi and columns
// colLo..colHi (inclusive, inside the picture) of a picture `width` x
// `height`, as rows of `stride` bytes from row rowLo and column colLo, in
// `index`; `set` (the same layout) gets 1 for each pixel the stream set.
// Both start as zeros.
struct RleWindow {
    std::int64_t width = 0, height = 0;
    std::int64_t rowLo = 0, rowHi = -1, colLo = 0, colHi = -1;
    std::int64_t stride = 0;
    std::uint8_t* index = nullptr;
    std::uint8_t* set = nullptr;
};

// Decodes a bottom-up stream (`fourBits`: BI_RLE4, else BI_RLE8) of `size`
// bytes. Reads nothing past `size` and writes only inside the window. Ends at
// the end of the picture, at the end of the block, at a run, delta or
// absolute run that leaves the picture or the block (the part of a run inside
// the row is set first), or once past the window's last row.
void ExpandRle(bool fourBits, const std::uint8_t* data, std::size_t size, const RleWindow& w);

}  // namespace gdi::detail
