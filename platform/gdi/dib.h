// Device-independent pictures drawn straight from memory: the header and
// colour table layout of a picture held as a DIB, and StretchDIBits, which
// converts only the pixels that land inside the destination's clip.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

namespace gdi {

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;  // 8-bit indices in runs
inline constexpr DWORD BI_RLE4 = 2;  // 4-bit indices in runs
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

// Copies the source rectangle of the picture into the destination rectangle
// of the context, stretched by nearest neighbour as StretchBlt does. Source
// coordinates count from the picture's lower-left corner for bottom-up
// pictures and from its upper-left corner for top-down ones, so (0, 0,
// width, height) is always the whole picture. Only DIB_RGB_COLORS with
// SRCCOPY is drawn. The pixels (bits of bitsSize bytes) are:
//  - BI_RGB: rows padded to 4 bytes; 1, 4 and 8 bits through the colour
//    table, 16 bits as 5-5-5, 24 and 32 bits as blue, green, red;
//  - BI_BITFIELDS (16 and 32 bits): the same rows, each pixel a little-endian
//    word whose red, green and blue are the bits under the three masks that
//    follow the header (where the colour table would start). A mask's bits
//    need not be contiguous; they are read as one number of that many bits
//    and widened to 8 by repeating them (5 bits: 31 gives 255), or cut to
//    their top 8. A zero mask gives 0 in its channel;
//  - BI_RLE8 and BI_RLE4 (bottom-up only): a run-length stream of colour
//    table indices. Pixels the stream never sets (skipped by a delta, an end
//    of line or the end of the picture) leave the destination as it was. A
//    run or a delta that leaves the picture, or a run cut off by the end of
//    the block, ends the decoding there; the pixels set before it are drawn.
//    Drawing decodes the stream up to the last visible row on every call:
//    a picture drawn again and again is expanded once with RlePicture.
//
// Nothing is read outside the info block's header, masks and colour count
// nor outside the bits: rows the block does not hold completely are not
// drawn. Clipping to the context's bitmap and clip happens first, so only
// pixels that become visible are converted.
//
// Returns the number of scan lines of the source rectangle that the picture
// holds (drawn, or clipped away), or 0 on failure: no context or bitmap, a
// null block, an unsupported header, usage or raster operation, or extents
// that are zero or negative.
int StretchDIBits(DC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, std::size_t bitsSize,
                  const BITMAPINFO* info, UINT usage, DWORD rop);

// A run-length-encoded picture expanded once into rows of 8-bit indices,
// with a record of the pixels its stream skipped (kept only when there are
// any), so that drawing a part of it costs that part's pixels, not the
// stream before it. Its memory is one byte a pixel, two with skipped pixels.
class RlePicture {
public:
    RlePicture() = default;
    // The expansion of a BI_RLE8 or BI_RLE4 picture that StretchDIBits
    // draws; an empty object for any other header, or when memory is short.
    static RlePicture Expand(const BITMAPINFO* info, const void* bits, std::size_t bitsSize);
    bool IsEmpty() const { return m_width == 0; }
    LONG Width() const { return static_cast<LONG>(m_width); }
    LONG Height() const { return static_cast<LONG>(m_height); }
    // Whether the stream left pixels unset (drawn as the destination was).
    bool HasSkippedPixels() const { return !m_set.empty(); }

private:
    friend int StretchDIBits(DC*, int, int, int, int, int, int, int, int, const RlePicture&, UINT,
                             DWORD);
    std::int64_t m_width = 0, m_height = 0, m_stride = 0;
    std::array<std::uint32_t, 256> m_table{};  // stored colours; unused entries black
    std::vector<std::uint8_t> m_index;         // bottom-up rows of m_stride bytes
    std::vector<std::uint8_t> m_set;           // 1 where set; empty: all set
};

// StretchDIBits of an expanded picture: the same pixels as drawing its
// stream, without decoding it again.
int StretchDIBits(DC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const RlePicture& picture, UINT usage, DWORD rop);

}  // namespace gdi
