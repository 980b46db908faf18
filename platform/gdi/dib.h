// Device-independent pictures drawn straight from memory: the header and
// colour table layout of a picture held as a DIB, and StretchDIBits, which
// converts only the pixels that land inside the destination's clip.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace gdi {

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;  // the colour table holds red, green, blue
inline constexpr UINT DIB_PAL_COLORS = 1;  // indices into the selected palette (not drawn)

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;  // positive: rows stored bottom-up; negative: top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// A header with room for a full colour table: 1064 bytes, the info block of a
// picture held in memory. Only the first colour-count entries are read.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
static_assert(sizeof(BITMAPINFO) == 40 + 256 * 4);

// Copies the source rectangle of the picture (bits of bitsSize bytes, rows
// padded to 4 bytes; 1, 4 and 8 bits through the colour table, 16 bits as
// 5-5-5, 24 and 32 bits as blue, green, red) into the destination
// rectangle of the context, stretched by nearest neighbour as StretchBlt
// does. Source coordinates count from the picture's lower-left corner for
// bottom-up pictures and from its upper-left corner for top-down ones, so
// (0, 0, width, height) is always the whole picture. Only DIB_RGB_COLORS
// with SRCCOPY and uncompressed rows are drawn.
//
// Nothing is read outside the info block's header and colour count nor
// outside the bits: rows the block does not hold completely are not drawn.
// Clipping to the context's bitmap and clip happens first, so only pixels
// that become visible are converted.
//
// Returns the number of scan lines of the source rectangle that the picture
// holds (drawn, or clipped away), or 0 on failure: no context or bitmap, a
// null block, an unsupported header, usage or raster operation, or extents
// that are zero or negative.
int StretchDIBits(DC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, std::size_t bitsSize,
                  const BITMAPINFO* info, UINT usage, DWORD rop);

}  // namespace gdi
