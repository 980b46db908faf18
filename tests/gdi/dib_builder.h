// Device-independent bitmaps made byte by byte for tests: a 40-byte header,
// the colour table and bottom-up rows padded to four bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi_test {

struct DibSpec {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top-down
    std::uint16_t bpp = 8;
    std::vector<gdi::RGBQUAD> table;
    // Pixel values by row from the top: indices, or 0x00RRGGBB for 24 bits
    // (16 bits: 5-5-5 words; 32 bits: 0x00RRGGBB words).
    std::vector<std::vector<std::uint32_t>> rows;
    std::uint32_t clrUsed = 0;      // 0: the table's size when it is not full
    std::uint32_t compression = 0;  // BI_RGB
};

inline void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

inline std::vector<std::uint8_t> MakeDibHeader(const DibSpec& s) {
    std::vector<std::uint8_t> v;
    const std::uint32_t clrUsed =
        s.clrUsed ? s.clrUsed
                  : ((s.bpp <= 8 && s.table.size() != (1u << s.bpp)) ? s.table.size() : 0);
    Put32(v, 40);
    Put32(v, static_cast<std::uint32_t>(s.width));
    Put32(v, static_cast<std::uint32_t>(s.height));
    Put16(v, 1);
    Put16(v, s.bpp);
    Put32(v, s.compression);
    Put32(v, 0);  // image size: may be 0 for BI_RGB
    Put32(v, 2835);
    Put32(v, 2835);
    Put32(v, clrUsed);
    Put32(v, 0);
    for (const gdi::RGBQUAD& q : s.table) {
        v.push_back(q.rgbBlue);
        v.push_back(q.rgbGreen);
        v.push_back(q.rgbRed);
        v.push_back(0);
    }
    return v;
}

// The rows alone, in storage order, each padded to four bytes.
inline std::vector<std::uint8_t> MakeDibBits(const DibSpec& s) {
    std::vector<std::uint8_t> v;
    const size_t n = s.rows.size();
    const size_t stride = (static_cast<size_t>(s.width) * s.bpp + 31) / 32 * 4;
    for (size_t k = 0; k < n; ++k) {
        const auto& row = s.rows[s.height < 0 ? k : n - 1 - k];
        std::vector<std::uint8_t> bytes(stride, 0);
        for (size_t x = 0; x < row.size(); ++x) {
            const std::uint32_t p = row[x];
            switch (s.bpp) {
                case 1:
                    bytes[x / 8] |= static_cast<std::uint8_t>((p & 1) << (7 - x % 8));
                    break;
                case 4:
                    bytes[x / 2] |= static_cast<std::uint8_t>((p & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    bytes[x] = static_cast<std::uint8_t>(p);
                    break;
                case 16:
                    bytes[2 * x] = static_cast<std::uint8_t>(p);
                    bytes[2 * x + 1] = static_cast<std::uint8_t>(p >> 8);
                    break;
                case 24:
                    bytes[3 * x] = static_cast<std::uint8_t>(p);
                    bytes[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
                    bytes[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
                    break;
                case 32:
                    for (int b = 0; b < 4; ++b)
                        bytes[4 * x + b] = static_cast<std::uint8_t>(p >> (8 * b));
                    break;
            }
        }
        v.insert(v.end(), bytes.begin(), bytes.end());
    }
    return v;
}

inline std::vector<std::uint8_t> MakeDib(const DibSpec& s) {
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
