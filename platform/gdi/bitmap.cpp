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
    if (m_selectedInto) m_selectedInto->SelectObject(nullptr);
}

Bitmap Bitmap::Create(Kind kind, LONG width, LONG height) {
    Bitmap b;
    if (width <= 0 || height <= 0) return b;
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
        } else {
            px->color.assign(count, 0);
            if (kind == Kind::Overlay) px->keep.assign(count, detail::kKeepAll);
        }
        b.m_pixels = std::move(px);
    } catch (const std::bad_alloc&) {
        purrl::log::Warn("out of memory for a bitmap of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels");
        return b;
    }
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
size_t Index(LONG x, LONG y, LONG w) {
    return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
}
}  // namespace

COLORREF Bitmap::GetPixel(LONG x, LONG y) const {
    if (IsEmpty() || !Inside(x, y, m_width, m_height)) return CLR_INVALID;
    const size_t i = Index(x, y, m_width);
    if (m_kind == Kind::Monochrome) return m_pixels->mono[i] ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return SwapRB(m_pixels->color[i]);
}

void Bitmap::SetPixel(LONG x, LONG y, COLORREF c) {
    if (IsEmpty() || !Inside(x, y, m_width, m_height)) return;
    const size_t i = Index(x, y, m_width);
    if (m_kind == Kind::Monochrome) {
        // Nearer white than black gives a 1 bit.
        m_pixels->mono[i] = (GetRValue(c) + GetGValue(c) + GetBValue(c)) >= 384 ? 1 : 0;
        return;
    }
    m_pixels->color[i] = SwapRB(c) & detail::kRgbMask;
    if (m_kind == Kind::Overlay) m_pixels->keep[i] = 0;
}

int Bitmap::GetBit(LONG x, LONG y) const {
    if (IsEmpty() || m_kind != Kind::Monochrome || !Inside(x, y, m_width, m_height)) return 0;
    return m_pixels->mono[Index(x, y, m_width)];
}

bool Bitmap::IsTransparent(LONG x, LONG y) const {
    if (IsEmpty() || m_kind != Kind::Overlay || !Inside(x, y, m_width, m_height)) return false;
    const size_t i = Index(x, y, m_width);
    return m_pixels->keep[i] == detail::kKeepAll && m_pixels->color[i] == 0;
}

void Bitmap::ClearOverlay(const RECT& r) {
    if (IsEmpty() || m_kind != Kind::Overlay) return;
    const RECT c = IntersectRect(r, RECT{0, 0, m_width, m_height});
    for (LONG y = c.top; y < c.bottom; ++y) {
        const size_t row = Index(0, y, m_width);
        for (LONG x = c.left; x < c.right; ++x) {
            m_pixels->color[row + x] = 0;
            m_pixels->keep[row + x] = detail::kKeepAll;
        }
    }
}

std::uint32_t* Bitmap::ColorRow(LONG y) {
    if (IsEmpty() || m_kind == Kind::Monochrome || y < 0 || y >= m_height) return nullptr;
    return m_pixels->color.data() + Index(0, y, m_width);
}

const std::uint32_t* Bitmap::ColorRow(LONG y) const {
    return const_cast<Bitmap*>(this)->ColorRow(y);
}

const std::uint32_t* Bitmap::KeepRow(LONG y) const {
    if (IsEmpty() || m_kind != Kind::Overlay || y < 0 || y >= m_height) return nullptr;
    return m_pixels->keep.data() + Index(0, y, m_width);
}

std::uint8_t* Bitmap::MonoRow(LONG y) {
    if (IsEmpty() || m_kind != Kind::Monochrome || y < 0 || y >= m_height) return nullptr;
    return m_pixels->mono.data() + Index(0, y, m_width);
}

const std::uint8_t* Bitmap::MonoRow(LONG y) const {
    return const_cast<Bitmap*>(this)->MonoRow(y);
}

Bitmap CreateBitmap(LONG width, LONG height, UINT planes, UINT bitsPerPixel, const void* bits) {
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
    if (b.IsEmpty() || !bits) return b;
    const auto* p = static_cast<const std::uint8_t*>(bits);
    // Device bitmap rows are padded to 16 bits; colour pixels are B, G, R(, x).
    const size_t bytesPerPixel = depth / 8;
    const size_t stride = (static_cast<size_t>(width) * depth + 15) / 16 * 2;
    for (LONG y = 0; y < height; ++y) {
        const std::uint8_t* row = p + static_cast<size_t>(y) * stride;
        if (kind == Bitmap::Kind::Monochrome) {
            std::uint8_t* d = b.MonoRow(y);
            for (LONG x = 0; x < width; ++x) d[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            std::uint32_t* d = b.ColorRow(y);
            for (LONG x = 0; x < width; ++x) {
                const std::uint8_t* q = row + static_cast<size_t>(x) * bytesPerPixel;
                d[x] = (std::uint32_t{q[2]} << 16) | (std::uint32_t{q[1]} << 8) | q[0];
            }
        }
    }
    return b;
}

}  // namespace gdi
