// Bitmaps, device contexts and block transfers with raster operations: the
// drawing services the cat and the background picture are drawn with. Pure
// C++, no toolkit: pixel-exact and deterministic, so drawing is tested here
// without a display.
//
// Pixel kinds:
//  - Monochrome: one bit per pixel (0 or 1).
//  - Color: 24-bit colour per pixel, read and written as COLORREF 0x00BBGGRR.
//  - Overlay: a colour surface over an unknown background (the desktop below
//    a transparent window). Each pixel keeps, per colour bit, a function of the
//    background bit beneath it: result = (background AND keep) XOR set. Fresh
//    or cleared pixels are the identity (keep all ones, set 0): transparent.
//    Raster operations compose these functions exactly, so masking a cat onto
//    the overlay yields opaque cat pixels and transparent pixels around it.
//
// Conversions in transfers (the rule the cat's masking depends on):
//  - monochrome source into a colour or overlay destination: 0 bits become the
//    destination context's text colour, 1 bits its background colour;
//  - colour source into a monochrome destination: pixels equal to the source
//    context's background colour become 1, all others 0;
//  - monochrome to monochrome and colour to colour: copied as they are.
//
// Clipping: every transfer is clipped to the destination bitmap, the
// destination context's clip region and the source bitmap before any pixel
// is touched, so its cost follows the visible area, never the sizes asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/module/module.h"

namespace gdi {

class DC;
struct DcAccess;

// Raster operations (ternary codes).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;    // dest = dest OR source
inline constexpr DWORD SRCAND = 0x008800C6;      // dest = dest AND source
inline constexpr DWORD NOTSRCCOPY = 0x00330008;  // dest = NOT source

struct RGBQUAD {
    BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

// What GetObject reports of a bitmap.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
};

// A pair of colours by which CreateMappedBitmap recolours a colour table.
struct COLORMAP {
    COLORREF from = 0;
    COLORREF to = 0;
    friend bool operator==(const COLORMAP&, const COLORMAP&) = default;
};

// Region: a set of pixels made of rectangles.
class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);
    bool IsEmpty() const { return m_rects.empty(); }
    const std::vector<RECT>& Rects() const { return m_rects; }  // disjoint
    RECT Bounds() const;
    bool Contains(LONG x, LONG y) const;
    void Union(const Region& other);
    void Intersect(const Region& other);
    void Subtract(const Region& other);
    void Offset(LONG dx, LONG dy);
    friend bool operator==(const Region&, const Region&);

private:
    std::vector<RECT> m_rects;
};

// A bitmap object: empty, or holding pixels of one kind. Moving hands the
// pixels on; DeleteObject empties it for the next load.
class Bitmap {
public:
    enum class Kind : std::uint8_t { Monochrome, Color, Overlay };

    Bitmap() noexcept;
    Bitmap(Bitmap&&) noexcept;
    Bitmap& operator=(Bitmap&&) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    // Pixels of width x height, zero (black, bit 0, or transparent overlay).
    // Sizes of zero or less, or too large to allocate, give an empty bitmap.
    static Bitmap Create(Kind kind, LONG width, LONG height);

    bool IsEmpty() const { return m_width == 0; }
    Kind GetKind() const { return m_kind; }
    LONG Width() const { return m_width; }
    LONG Height() const { return m_height; }

    // Width, height, planes (1) and bits per pixel (1 for monochrome, 32 for
    // colour and overlay). Returns the size of BITMAP, or 0 for an empty bitmap.
    int GetObject(BITMAP* out) const;
    void DeleteObject();

    // Pixel access. Monochrome pixels read as 0x000000 (bit 0) or 0xFFFFFF
    // (bit 1); overlay pixels read as their colour over a black background.
    COLORREF GetPixel(LONG x, LONG y) const;  // CLR_INVALID outside
    void SetPixel(LONG x, LONG y, COLORREF c);
    // Monochrome bit (0 or 1).
    int GetBit(LONG x, LONG y) const;
    // Overlay: true when the pixel shows the background unchanged.
    bool IsTransparent(LONG x, LONG y) const;
    // Overlay: makes the rectangle transparent again.
    void ClearOverlay(const RECT& r);

    // Row-major storage for presenting on screen and fast loops. Colour: one
    // uint32 per pixel, 0x00RRGGBB; monochrome: one byte per pixel, 0 or 1.
    // Null for an overlay, whose pixels are kept in tiles (below).
    std::uint32_t* ColorRow(LONG y);
    const std::uint32_t* ColorRow(LONG y) const;
    std::uint8_t* MonoRow(LONG y);
    const std::uint8_t* MonoRow(LONG y) const;

    // Overlay storage: square tiles of kOverlayTile pixels, held only where
    // something has been drawn since the tile was last clear, so that a
    // screen-sized overlay costs what its drawn pixels cost. A run is the
    // row of a tile from (x, y) to the tile's right edge (or the bitmap's):
    // `set` words 0x00RRGGBB and `keep` words side by side.
    static constexpr LONG kOverlayTile = 64;
    struct OverlayRun {
        std::uint32_t* set = nullptr;
        std::uint32_t* keep = nullptr;
        LONG count = 0;
    };
    struct ConstOverlayRun {
        const std::uint32_t* set = nullptr;  // null: transparent, no tile there
        const std::uint32_t* keep = nullptr;
        LONG count = 0;
    };
    // The run at (x, y) for writing: its tile is made (transparent) if it
    // was not there. Empty (count 0) outside the bitmap or for other kinds.
    OverlayRun WriteOverlay(LONG x, LONG y);
    ConstOverlayRun ReadOverlay(LONG x, LONG y) const;
    // One overlay pixel's words (transparent: set 0, keep 0x00FFFFFF).
    std::uint32_t OverlaySet(LONG x, LONG y) const;
    std::uint32_t OverlayKeep(LONG x, LONG y) const;
    void SetOverlayPixel(LONG x, LONG y, std::uint32_t set, std::uint32_t keep);
    // Tiles held now (memory: about 32 KB each).
    size_t OverlayTiles() const;

private:
    friend class DC;
    struct Pixels;
    Kind m_kind = Kind::Color;
    LONG m_width = 0;
    LONG m_height = 0;
    std::unique_ptr<Pixels> m_pixels;
    // The memory context this object is selected into, so that a context
    // never outlives the bitmap it draws with.
    DC* m_selectedInto = nullptr;
};

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Kinds of region, as SelectClipRgn and CombineRgn report them.
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// CreateBitmap: planes and bits per pixel 1 give a monochrome bitmap, 24 or 32
// a colour one; bits, when not null, are rows of WORD-aligned bits (1 bpp).
Bitmap CreateBitmap(LONG width, LONG height, UINT planes, UINT bitsPerPixel, const void* bits);

// A device-independent bitmap resource (header, colour table, bits), as the
// resource compiler stores it: BITMAPINFOHEADER without the file header.
// LoadBitmap: 1 bit per pixel gives a monochrome bitmap with the table's
// meaning kept (bit 1 is the table's second entry being white); other depths a
// colour bitmap. Any fault in the resource gives an empty bitmap.
Bitmap LoadBitmap(const platform::module::Module* module, UINT id);
// The colour bitmap of the resource in which each colour-table entry equal to
// a map's "from" colour shows its "to" colour (exact match, first map wins).
Bitmap CreateMappedBitmap(const platform::module::Module* module, UINT id, UINT flags,
                          const COLORMAP* colorMap, int mapCount);
// Decoding a DIB from bytes, for tests and tools: without a colour map as
// LoadBitmap, with one as CreateMappedBitmap (always a colour bitmap).
Bitmap BitmapFromDib(std::span<const std::uint8_t> dib, const COLORMAP* colorMap = nullptr,
                     int mapCount = 0);

// A device context: memory contexts select a bitmap; a surface context draws
// into a window's backing store through an origin and a clip region, and
// reports the rectangles it changed.
class DC {
public:
    // A memory context compatible with `other` (may be null). It starts with
    // no bitmap of its own selected: transfers from or into it do nothing.
    static std::unique_ptr<DC> CreateCompatibleDC(const DC* other);
    // A context over a bitmap owned elsewhere (a window's backing store):
    // logical (0, 0) is `origin` in the bitmap; drawing is clipped to `clip`
    // (in logical coordinates); `onDamage` hears each changed rectangle in
    // bitmap coordinates.
    static std::unique_ptr<DC> ForSurface(Bitmap* target, POINT origin, const Region& clip,
                                          std::function<void(const RECT&)> onDamage = {});
    ~DC();

    // The context's state, known only inside the drawing layer.
    struct Impl;

    // Selects a bitmap into a memory context; returns the one it replaces
    // (null for none). A bitmap may be selected into one context at a time.
    Bitmap* SelectObject(Bitmap* bitmap);
    Bitmap* GetSelectedBitmap() const;

    COLORREF SetTextColor(COLORREF c);  // returns the previous colour
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBkColor() const { return m_bkColor; }

    BOOL BitBlt(LONG x, LONG y, LONG w, LONG h, const DC* src, LONG xSrc, LONG ySrc, DWORD rop);
    // Nearest-neighbour stretching: destination pixel i takes source pixel
    // xSrc + i * wSrc / w (integer division), and the same for rows.
    BOOL StretchBlt(LONG x, LONG y, LONG w, LONG h, const DC* src, LONG xSrc, LONG ySrc, LONG wSrc,
                    LONG hSrc, DWORD rop);

    // Clipping: a null region removes the clip (the whole surface). On a
    // surface context the region is intersected with the surface's own clip.
    // Returns the kind of the resulting clip (NULLREGION, SIMPLEREGION,
    // COMPLEXREGION).
    int SelectClipRgn(const Region* rgn);
    // The clip in logical coordinates: always set on a surface context; null
    // on a memory context without a selected region (the whole bitmap).
    const Region* GetClipRegion() const;
    // The smallest rectangle around the drawable area, in logical
    // coordinates; returns the kind of the clip as SelectClipRgn does.
    int GetClipBox(RECT* out) const;
    // Solid fill, clipped; on an overlay a fill makes the pixels opaque.
    void FillSolidRect(const RECT& r, COLORREF c);
    // Clears an overlay surface back to transparent (no effect on others).
    void ClearToTransparent(const RECT& r);

private:
    friend class Bitmap;
    friend struct DcAccess;
    DC();
    std::unique_ptr<Impl> m_impl;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
};

}  // namespace gdi
