// Small bitmaps written as text, for pixel-exact expectations.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi_test {

// Taken from the type itself, so tests at the edge of the coordinate range follow the width LONG
// has here.
inline constexpr LONG kLongMax = std::numeric_limits<LONG>::max();
inline constexpr LONG kLongMin = std::numeric_limits<LONG>::min();

// Rows of '0'/'1' characters, all of one length.
inline gdi::Bitmap Mono(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row.
    auto b = gdi::Bitmap::Create(gdi::Bitmap::Kind::Monochrome, static_cast<LONG>(rows[0].size()),
                                 static_cast<LONG>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b.SetPixel(static_cast<LONG>(x), static_cast<LONG>(y),
                       rows[y][x] == '1' ? RGB(255, 255, 255) : RGB(0, 0, 0));
    return b;
}

// The reverse of Mono: white is stored as bit 1 and read back as '1', so the rows "01", "10" come
// back as they were.
inline std::vector<std::string> Bits(const gdi::Bitmap& b) {
    std::vector<std::string> rows;
    for (LONG y = 0; y < b.Height(); ++y) {
        std::string r;
        for (LONG x = 0; x < b.Width(); ++x) r += b.GetBit(x, y) ? '1' : '0';
        rows.push_back(r);
    }
    return rows;
}

// Rows of COLORREFs.
inline gdi::Bitmap Color(const std::vector<std::vector<COLORREF>>& rows,
                         gdi::Bitmap::Kind kind = gdi::Bitmap::Kind::Color) {
    auto b = gdi::Bitmap::Create(kind, static_cast<LONG>(rows[0].size()),
                                 static_cast<LONG>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b.SetPixel(static_cast<LONG>(x), static_cast<LONG>(y), rows[y][x]);
    return b;
}

inline std::vector<std::vector<COLORREF>> Pixels(const gdi::Bitmap& b) {
    // One vector per row, top first, so the result compares directly with the rows given to Color.
    std::vector<std::vector<COLORREF>> rows(static_cast<size_t>(b.Height()));
    for (LONG y = 0; y < b.Height(); ++y)
        for (LONG x = 0; x < b.Width(); ++x)
            rows[static_cast<size_t>(y)].push_back(b.GetPixel(x, y));
    return rows;
}

inline gdi::Bitmap Filled(gdi::Bitmap::Kind kind, LONG w, LONG h, COLORREF c) {
    auto b = gdi::Bitmap::Create(kind, w, h);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) b.SetPixel(x, y, c);
    return b;
}

// A memory context with the bitmap selected.
inline std::unique_ptr<gdi::DC> Memory(gdi::Bitmap& b) {
    auto dc = gdi::DC::CreateCompatibleDC(nullptr);
    // The context is given a pointer to the caller's bitmap, which therefore has to outlive it.
    dc->SelectObject(&b);
    return dc;
}

// The composed function of an overlay pixel shown over a background colour.
inline COLORREF OverBackground(const gdi::Bitmap& overlay, LONG x, LONG y, COLORREF bg) {
    // A COLORREF has red in the low byte, the overlay words have it in the high one of three, so
    // bytes 0 and 2 change places: 0x0000FF becomes 0xFF0000.
    const std::uint32_t bgStored = ((bg & 0xFF) << 16) | (bg & 0xFF00) | ((bg >> 16) & 0xFF);
    // Keep 0xFFFFFF with set 0 leaves the background as it is, keep 0 shows set alone, and keep
    // 0xFFFFFF with set 0xFFFFFF inverts the background.
    const std::uint32_t v = (bgStored & overlay.OverlayKeep(x, y)) ^ overlay.OverlaySet(x, y);
    // The same swap undoes itself.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

}  // namespace gdi_test
