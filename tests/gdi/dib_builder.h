// Device-independent bitmaps for tests, as layouts of rows written by the
// shared bitmap writer: a 40-byte header, the colour table (or masks) and
// rows padded to four bytes, or a run-length stream.
#pragma once

#include <cstdint>
#include <vector>

#include "dib_writer.h"
#include "platform/gdi/gdi.h"

namespace gdi_test {

struct DibLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top-down
    std::uint16_t bpp = 8;
    std::vector<gdi::RGBQUAD> table;
    // Pixel values by row from the top: indices, or 0x00RRGGBB for 24 bits
    // (16 bits: 5-5-5 words; 32 bits: 0x00RRGGBB words).
    std::vector<std::vector<std::uint32_t>> rows;
    std::uint32_t clrUsed = 0;              // 0: the table's size when it is not full
    std::uint32_t compression = 0;          // BI_RGB; run-length: the rows are encoded
    std::vector<std::uint32_t> masks = {};  // red, green, blue after the header
    std::vector<std::uint8_t> stream = {};  // the pixel block as it is, if given
};

inline std::vector<std::uint8_t> MakeDibHeader(const DibLayout& s) {
    dibwrite::InfoHeader h;
    h.width = s.width;
    h.height = s.height;
    h.bitCount = s.bpp;
    h.compression = s.compression;
    h.clrUsed = s.clrUsed ? s.clrUsed
                          : ((s.bpp <= 8 && s.table.size() != (1u << s.bpp))
                                 ? static_cast<std::uint32_t>(s.table.size())
                                 : 0);
    dibwrite::Bytes v;
    dibwrite::PutInfoHeader(v, h);
    for (std::uint32_t m : s.masks) dibwrite::Put32(v, m);
    for (const gdi::RGBQUAD& q : s.table)
        dibwrite::PutEntry(v, (std::uint32_t{q.rgbRed} << 16) | (q.rgbGreen << 8) | q.rgbBlue);
    return v;
}

// The pixel block: the rows in storage order, each padded to four bytes, or
// their run-length stream.
inline std::vector<std::uint8_t> MakeDibBits(const DibLayout& s) {
    if (!s.stream.empty()) return s.stream;
    const int n = static_cast<int>(s.rows.size());
    const dibwrite::PixelAt at = [&s](int x, int y) -> std::uint32_t {
        const auto& row = s.rows[static_cast<std::size_t>(y)];
        return static_cast<std::size_t>(x) < row.size() ? row[x] : 0;
    };
    if (s.compression == dibwrite::kRle8) return dibwrite::EncodeRle8(s.width, n, at);
    if (s.compression == dibwrite::kRle4) return dibwrite::EncodeRle4(s.width, n, at);
    return dibwrite::PackRows(s.width, s.height < 0 ? -n : n, s.bpp, at);
}

inline std::vector<std::uint8_t> MakeDib(const DibLayout& s) {
    std::vector<std::uint8_t> v = MakeDibHeader(s);
    const std::vector<std::uint8_t> bits = MakeDibBits(s);
    v.insert(v.end(), bits.begin(), bits.end());
    return v;
}

inline gdi::RGBQUAD Quad(COLORREF c) {
    return gdi::RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
}

// The 16 standard colours of the sprite art, in their usual order.
inline std::vector<gdi::RGBQUAD> VgaTable() {
    const COLORREF c[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                            0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                            0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    std::vector<gdi::RGBQUAD> t;
    for (COLORREF x : c) t.push_back(Quad(x));
    return t;
}

}  // namespace gdi_test
