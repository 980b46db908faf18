// CDIB: a background picture held in device-independent form, read from a
// picture file (a 30-byte description followed by a Windows bitmap file) and
// drawn unscaled with one StretchDIBits call. It keeps the picture exactly as
// the file holds it; choosing, centring and clipping it are the cat window's
// business, and the description is read for lists by description.h.
//
// Files come from outside: every check failure leaves the previous picture in
// place, and a picture that passes can be drawn without reading past its
// pixel block (its rows fit the block, sizes are bounded, the colour table
// fits the fixed 256-entry info block).
//
// Besides plain rows it reads bit-field pictures (16 or 32 bits; the three
// masks after the header go where the colour table would be) and run-length
// ones (8 and 4 bits). A run-length picture keeps its stream as the file
// holds it and is also expanded once, on reading, to a byte a pixel, which
// is what Draw draws: a repaint of a small area then costs that area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/wintypes.h"
#include "platform/files/file.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

class CDIB {
public:
    // Size of the info block: a 40-byte BITMAPINFOHEADER and 256 RGBQUADs.
    static constexpr std::size_t kInfoSize = sizeof(gdi::BITMAPINFO);
    static_assert(kInfoSize == 1064);
    // Largest picture accepted: per side, and pixel bytes in all.
    static constexpr std::int64_t kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixelBytes = 256 * 1024 * 1024;
    // Largest run-length picture, in pixels: a few bytes of stream can ask
    // for all of them, so the expansion (one or two bytes a pixel) is held
    // to an 8192 x 8192 picture, more than any screen shows.
    static constexpr std::int64_t kMaxExpandedPixels = 8192 * 8192;

    // A 16 x 16 black picture with a grey-ramp colour table.
    CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;
    virtual ~CDIB();

    // Replaces the content by a blank 8-bit picture; FALSE (and no content)
    // when memory is short.
    virtual BOOL Create(int width, int height);
    // Reads a picture file from the file's current position (its start).
    // FALSE leaves the content as it was. File faults (FileException) pass
    // through to the caller; the content is then unchanged too.
    virtual BOOL Read(platform::files::File* file);
    // Draws the whole picture unscaled with its top-left corner at (x, y);
    // returns what StretchDIBits returns.
    virtual int Draw(gdi::DC* dc, int x, int y);
    virtual int Width();
    virtual int Height();

    int NumColors();
    gdi::RGBQUAD* ColorTable();

    // The info block (header and table; null after a failed Create) and the
    // pixel block with its length, as drawing needs them.
    const gdi::BITMAPINFO* GetInfo() const { return m_pInfo.get(); }
    const BYTE* Info() const { return reinterpret_cast<const BYTE*>(m_pInfo.get()); }
    const BYTE* Bits() const { return m_pBits.get(); }
    std::size_t BitsSize() const { return m_nBitsSize; }

private:
    std::unique_ptr<gdi::BITMAPINFO> m_pInfo;
    std::unique_ptr<BYTE[]> m_pBits;
    std::size_t m_nBitsSize = 0;
    gdi::RlePicture m_rle;  // the expansion of a run-length picture, else empty
};
