/*
 * Stores the pixels of three kinds of bitmap: monochrome with one byte a pixel, colour with one
 * 32-bit word a pixel, and overlay in square tiles allocated on first write. An overlay pixel
 * turns a background into (background AND keep) XOR set, and a null tile stands for transparent
 * pixels. The row and run accessors check kind and bounds, then hand out raw pointers that go
 * stale once the pixels are replaced or deleted. Colours are stored as 0xRRGGBB, so COLORREF
 * values pass through SwapRB on the way in and out.
 */
#include <algorithm>
#include <new>
#include <string>

#include "platform/base/log.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/pixels.h"

namespace gdi {

using detail::SwapRB;

Bitmap::Bitmap() noexcept = default;

Bitmap::Bitmap(Bitmap&& o) noexcept
    : m_kind(o.m_kind), m_width(o.m_width), m_height(o.m_height), m_pixels(std::move(o.m_pixels)) {
    // The context stays with the moved-from object, which is now empty.
    o.m_width = o.m_height = 0;
}

Bitmap& Bitmap::operator=(Bitmap&& o) noexcept {
    if (this != &o) {
        // A context selecting this object (a window's backing store) goes on
        // drawing into it with the new pixels.
        m_kind = o.m_kind;
        m_width = o.m_width;
        m_height = o.m_height;
        m_pixels = std::move(o.m_pixels);
        o.m_width = o.m_height = 0;
    }
    return *this;
}

Bitmap::~Bitmap() {
    // The context must let go of this bitmap before its memory goes away.
    if (m_selectedInto) m_selectedInto->SelectObject(nullptr);
}

Bitmap Bitmap::Create(Kind kind, LONG width, LONG height) {
    Bitmap b;
    if (width <= 0 || height <= 0) return b;
    // Multiplied in 64 bits, so a huge size is caught by the limit and not wrapped to a small
    // count.
    const std::int64_t n = std::int64_t{width} * height;
    if (n > detail::kMaxPixels) {
        purrl::log::Warn("bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels is too large");
        return b;
    }
    try {
        auto px = std::make_unique<Pixels>();
        const auto count = static_cast<size_t>(n);
        if (kind == Kind::Monochrome) {
            px->mono.assign(count, 0);
        } else if (kind == Kind::Color) {
            px->color.assign(count, 0);
        } else {
            // Rounds up, so a width one pixel over a tile needs two columns. The tiles start as
            // null pointers, which read as transparent.
            px->tilesX = (width + kOverlayTile - 1) / kOverlayTile;
            const LONG tilesY = (height + kOverlayTile - 1) / kOverlayTile;
            px->tiles.resize(static_cast<size_t>(px->tilesX) * static_cast<size_t>(tilesY));
        }
        b.m_pixels = std::move(px);
    } catch (const std::bad_alloc&) {
        purrl::log::Warn("out of memory for a bitmap of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels");
        return b;
    }
    // Set only once the storage exists, so a failed allocation returns an empty bitmap.
    b.m_kind = kind;
    b.m_width = width;
    b.m_height = height;
    return b;
}

int Bitmap::GetObject(BITMAP* out) const {
    if (IsEmpty() || !out) return 0;
    out->bmType = 0;
    out->bmWidth = m_width;
    out->bmHeight = m_height;
    out->bmPlanes = 1;
    if (m_kind == Kind::Monochrome) {
        out->bmBitsPixel = 1;
        // Describes rows as packed bits padded to 16, not the byte-per-pixel storage: 9 pixels
        // give 24 / 16 * 2 = 2 bytes, 17 give 4.
        out->bmWidthBytes = static_cast<LONG>((std::int64_t{m_width} + 15) / 16 * 2);
    } else {
        out->bmBitsPixel = 32;
        out->bmWidthBytes = static_cast<LONG>(std::int64_t{m_width} * 4);
    }
    return static_cast<int>(sizeof(BITMAP));
}

void Bitmap::DeleteObject() {
    m_pixels.reset();
    m_width = m_height = 0;
}

namespace {
bool Inside(LONG x, LONG y, LONG w, LONG h) {
    return x >= 0 && y >= 0 && x < w && y < h;
}
// Callers check the bounds first, since a negative coordinate would become a huge index here.
size_t Index(LONG x, LONG y, LONG w) {
    return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
}
}  // namespace

COLORREF Bitmap::GetPixel(LONG x, LONG y) const {
    if (IsEmpty() || !Inside(x, y, m_width, m_height)) return CLR_INVALID;
    // The set word alone is the colour the pixel would show over black, so opaque black and
    // transparent both give 0.
    if (m_kind == Kind::Overlay) return SwapRB(OverlaySet(x, y));
    const size_t i = Index(x, y, m_width);
    if (m_kind == Kind::Monochrome) return m_pixels->mono[i] ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return SwapRB(m_pixels->color[i]);
}

void Bitmap::SetPixel(LONG x, LONG y, COLORREF c) {
    if (IsEmpty() || !Inside(x, y, m_width, m_height)) return;
    if (m_kind == Kind::Overlay) {
        // A keep of 0 drops the background, which makes the pixel opaque.
        SetOverlayPixel(x, y, SwapRB(c) & detail::kRgbMask, 0);
        return;
    }
    const size_t i = Index(x, y, m_width);
    // Grey 128 sums to 384 and gives 1; grey 127 sums to 381 and gives 0.
    if (m_kind == Kind::Monochrome) {
        // Nearer white than black gives a 1 bit.
        m_pixels->mono[i] = (GetRValue(c) + GetGValue(c) + GetBValue(c)) >= 384 ? 1 : 0;
        return;
    }
    m_pixels->color[i] = SwapRB(c) & detail::kRgbMask;
}

int Bitmap::GetBit(LONG x, LONG y) const {
    if (IsEmpty() || m_kind != Kind::Monochrome || !Inside(x, y, m_width, m_height)) return 0;
    return m_pixels->mono[Index(x, y, m_width)];
}

bool Bitmap::IsTransparent(LONG x, LONG y) const {
    if (IsEmpty() || m_kind != Kind::Overlay || !Inside(x, y, m_width, m_height)) return false;
    // Both tests are needed: opaque black has set 0 too, but keeps nothing.
    return OverlayKeep(x, y) == detail::kKeepAll && OverlaySet(x, y) == 0;
}

namespace {

bool AllTransparent(const std::uint32_t* set, const std::uint32_t* keep) {
    // Row by row: a tight loop the compiler vectorises, and an early end in
    // a tile that still holds the cat.
    constexpr size_t T = Bitmap::kOverlayTile;
    for (size_t row = 0; row < T * T; row += T) {
        std::uint32_t any = 0;
        // A transparent pixel adds no bits here: its set is 0 and its keep equals kKeepAll, which
        // the XOR turns into 0.
        for (size_t i = row; i < row + T; ++i) any |= set[i] | (keep[i] ^ detail::kKeepAll);
        if (any) return false;
    }
    return true;
}

}  // namespace

void Bitmap::ClearOverlay(const RECT& r) {
    if (IsEmpty() || m_kind != Kind::Overlay) return;
    const RECT c = IntersectRect(r, RECT{0, 0, m_width, m_height});
    if (IsRectEmpty(c)) return;
    constexpr LONG T = kOverlayTile;
    for (LONG ty = c.top / T; ty * T < c.bottom; ++ty)
        for (LONG tx = c.left / T; tx * T < c.right; ++tx) {
            auto& tile = m_pixels->tiles[static_cast<size_t>(ty) * m_pixels->tilesX + tx];
            if (!tile) continue;  // transparent already
            // Cut at the bitmap's edge, so clearing the visible part of a border tile counts as
            // clearing all of it.
            const RECT whole{tx * T, ty * T, std::min(m_width, (tx + 1) * T),
                             std::min(m_height, (ty + 1) * T)};
            const RECT part = IntersectRect(c, whole);
            if (part == whole) {
                tile.reset();
                continue;
            }
            for (LONG y = part.top; y < part.bottom; ++y) {
                const size_t at = static_cast<size_t>((y - ty * T) * T + (part.left - tx * T));
                std::fill_n(tile->set + at, part.right - part.left, 0u);
                std::fill_n(tile->keep + at, part.right - part.left, detail::kKeepAll);
            }
            // A tile the cat has left is given back; pixels beyond the
            // bitmap's edge in a border tile stay transparent, so the whole
            // tile can be looked at.
            if (AllTransparent(tile->set, tile->keep)) tile.reset();
        }
}

// Gives write access to the pixels from x to the end of its tile or of the bitmap, whichever comes
// first; a longer row takes another call at x + count. A missing tile is created, so use
// ReadOverlay just to look. The pointers last until ClearOverlay drops the tile or the pixels go.
Bitmap::OverlayRun Bitmap::WriteOverlay(LONG x, LONG y) {
    if (IsEmpty() || m_kind != Kind::Overlay || !Inside(x, y, m_width, m_height)) return {};
    constexpr LONG T = kOverlayTile;
    const LONG tx = x / T, ty = y / T;
    auto& tile = m_pixels->tiles[static_cast<size_t>(ty) * m_pixels->tilesX + tx];
    if (!tile) {
        tile = std::make_unique<Pixels::Tile>();
        std::fill_n(tile->set, T * T, 0u);
        // A keep of zero would mean opaque black, hence the explicit fill.
        std::fill_n(tile->keep, T * T, detail::kKeepAll);
    }
    const size_t at = static_cast<size_t>((y - ty * T) * T + (x - tx * T));
    return {tile->set + at, tile->keep + at, std::min(m_width, (tx + 1) * T) - x};
}

Bitmap::ConstOverlayRun Bitmap::ReadOverlay(LONG x, LONG y) const {
    if (IsEmpty() || m_kind != Kind::Overlay || !Inside(x, y, m_width, m_height)) return {};
    constexpr LONG T = kOverlayTile;
    const LONG tx = x / T, ty = y / T;
    const auto& tile = m_pixels->tiles[static_cast<size_t>(ty) * m_pixels->tilesX + tx];
    const LONG count = std::min(m_width, (tx + 1) * T) - x;
    // Null pointers with a positive count mean a transparent run; a count of 0 means there is no
    // such overlay pixel.
    if (!tile) return {nullptr, nullptr, count};
    const size_t at = static_cast<size_t>((y - ty * T) * T + (x - tx * T));
    return {tile->set + at, tile->keep + at, count};
}

std::uint32_t Bitmap::OverlaySet(LONG x, LONG y) const {
    const ConstOverlayRun r = ReadOverlay(x, y);
    return r.set ? r.set[0] : 0;
}

std::uint32_t Bitmap::OverlayKeep(LONG x, LONG y) const {
    const ConstOverlayRun r = ReadOverlay(x, y);
    return r.keep ? r.keep[0] : detail::kKeepAll;
}

void Bitmap::SetOverlayPixel(LONG x, LONG y, std::uint32_t set, std::uint32_t keep) {
    const OverlayRun r = WriteOverlay(x, y);
    if (!r.count) return;
    r.set[0] = set & detail::kRgbMask;
    // Masked so that the comparisons with kKeepAll in IsTransparent and AllTransparent stay exact.
    r.keep[0] = keep & detail::kKeepAll;
}

size_t Bitmap::OverlayTiles() const {
    if (IsEmpty() || m_kind != Kind::Overlay) return 0;
    size_t n = 0;
    for (const auto& t : m_pixels->tiles) n += t != nullptr;
    return n;
}

std::uint32_t* Bitmap::ColorRow(LONG y) {
    if (IsEmpty() || m_kind != Kind::Color || y < 0 || y >= m_height) return nullptr;
    return m_pixels->color.data() + Index(0, y, m_width);
}

const std::uint32_t* Bitmap::ColorRow(LONG y) const {
    return const_cast<Bitmap*>(this)->ColorRow(y);
}

// Values written through this pointer must stay 0 or 1: the blit code negates them into a mask and
// inverts them with XOR 1.
std::uint8_t* Bitmap::MonoRow(LONG y) {
    if (IsEmpty() || m_kind != Kind::Monochrome || y < 0 || y >= m_height) return nullptr;
    return m_pixels->mono.data() + Index(0, y, m_width);
}

const std::uint8_t* Bitmap::MonoRow(LONG y) const {
    return const_cast<Bitmap*>(this)->MonoRow(y);
}

Bitmap CreateBitmap(LONG width, LONG height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // 64 bits hold the product of two 32-bit values, so no odd pair can wrap round to a supported
    // depth.
    const std::uint64_t depth = std::uint64_t{planes} * bitsPerPixel;
    Bitmap::Kind kind;
    if (depth == 1)
        kind = Bitmap::Kind::Monochrome;
    else if (depth == 24 || depth == 32)
        kind = Bitmap::Kind::Color;
    else {
        purrl::log::Warn("CreateBitmap: unsupported depth of " + std::to_string(depth) +
                         " bits per pixel");
        return {};
    }
    Bitmap b = Bitmap::Create(kind, width, height);
    // Also catches sizes of zero or less, which Create leaves empty; the casts of width below rely
    // on it. Without bits the pixels stay zero.
    if (b.IsEmpty() || !bits) return b;
    const auto* p = static_cast<const std::uint8_t*>(bits);
    // Device bitmap rows are padded to 16 bits; colour pixels are B, G, R(, x).
    const size_t bytesPerPixel = depth / 8;
    // Three 24-bit pixels take 9 bytes, padded to (72 + 15) / 16 * 2 = 10. bits must hold height
    // rows of this length.
    const size_t stride = (static_cast<size_t>(width) * depth + 15) / 16 * 2;
    for (LONG y = 0; y < height; ++y) {
        const std::uint8_t* row = p + static_cast<size_t>(y) * stride;
        if (kind == Bitmap::Kind::Monochrome) {
            std::uint8_t* d = b.MonoRow(y);
            // The top bit of a byte is the leftmost pixel: x = 10 reads row[1] shifted right by 5.
            for (LONG x = 0; x < width; ++x) d[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            std::uint32_t* d = b.ColorRow(y);
            for (LONG x = 0; x < width; ++x) {
                const std::uint8_t* q = row + static_cast<size_t>(x) * bytesPerPixel;
                // The fourth byte of a 32-bit pixel is not read, so the top byte stays 0.
                d[x] = (std::uint32_t{q[2]} << 16) | (std::uint32_t{q[1]} << 8) | q[0];
            }
        }
    }
    return b;
}

}  // namespace gdi
