// Hand-made picture files for the reader's tests: a description field and a
// Windows bitmap file, with every offset and length spelled out so a test can
// bend one field at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct PictureSpec {
    std::string description = "Test";
    std::int32_t width = 4;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t clrUsed = 0;
    int tableEntries = -1;         // written entries; -1: what the colour count rule gives
    bool core = false;             // 12-byte header with 3-byte table entries
    std::uint32_t headerSize = 0;  // 0: 40 or 12 as `core` says
    std::uint32_t gap = 0;         // bytes of 0xEE between the table and the pixels
    std::int64_t pixelBytes = -1;  // -1: exactly the declared rows
    std::int64_t bfSizeDelta = 0;  // added to the true bitmap size
    std::vector<std::uint8_t> pixelData = {};  // the pixel block; empty: a pattern
};

inline int TableCount(const PictureSpec& s) {
    if (s.tableEntries >= 0) return s.tableEntries;
    if (s.clrUsed != 0) return static_cast<int>(s.clrUsed);
    return s.bits == 1 ? 2 : s.bits == 4 ? 16 : s.bits == 8 ? 256 : 0;
}

inline std::int64_t RowBytes(const PictureSpec& s) {
    return (static_cast<std::int64_t>(s.width) * s.bits + 31) / 32 * 4;
}

// Colour entry i of the test table: distinct, and different in each channel.
inline void EntryColour(int i, std::uint8_t* bgr) {
    bgr[0] = static_cast<std::uint8_t>(i);
    bgr[1] = static_cast<std::uint8_t>(255 - i);
    bgr[2] = static_cast<std::uint8_t>(i * 7);
}

// Pixel byte k: a recognisable pattern.
inline std::uint8_t PixelByte(std::size_t k) {
    return static_cast<std::uint8_t>(k * 31 + 7);
}

class Bytes {
public:
    void Put(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_v.insert(m_v.end(), b, b + n);
    }
    void U8(std::uint8_t v) { m_v.push_back(v); }
    void U16(std::uint16_t v) { Put(&v, 2); }
    void U32(std::uint32_t v) { Put(&v, 4); }
    void I32(std::int32_t v) { Put(&v, 4); }
    std::vector<std::uint8_t>& V() { return m_v; }
    std::size_t Size() const { return m_v.size(); }

private:
    std::vector<std::uint8_t> m_v;
};

inline std::vector<std::uint8_t> MakePicture(const PictureSpec& s) {
    Bytes b;
    std::uint8_t field[30] = {};
    std::memcpy(field, s.description.data(), std::min<std::size_t>(s.description.size(), 30));
    b.Put(field, 30);

    const std::uint32_t headerSize = s.headerSize ? s.headerSize : s.core ? 12 : 40;
    const int entries = TableCount(s);
    const std::uint32_t entrySize = s.core ? 3 : 4;
    const std::uint32_t offBits = 14 + headerSize + entrySize * entries + s.gap;
    const std::int64_t pixels = !s.pixelData.empty() ? static_cast<std::int64_t>(s.pixelData.size())
                                : s.pixelBytes >= 0  ? s.pixelBytes
                                                     : RowBytes(s) * s.height;
    const auto bfSize = static_cast<std::uint32_t>(offBits + pixels + s.bfSizeDelta);

    b.U8('B');
    b.U8('M');
    b.U32(bfSize);
    b.U16(0);
    b.U16(0);
    b.U32(offBits);
    if (s.core) {
        b.U32(headerSize);
        b.U16(static_cast<std::uint16_t>(s.width));
        b.U16(static_cast<std::uint16_t>(s.height));
        b.U16(s.planes);
        b.U16(s.bits);
    } else {
        b.U32(headerSize);
        b.I32(s.width);
        b.I32(s.height);
        b.U16(s.planes);
        b.U16(s.bits);
        b.U32(s.compression);
        b.U32(0);     // biSizeImage
        b.I32(2835);  // 72 dpi
        b.I32(2835);
        b.U32(s.clrUsed);
        b.U32(0);                                                 // biClrImportant
        for (std::uint32_t i = 40; i < headerSize; ++i) b.U8(0);  // later header forms
    }
    for (int i = 0; i < entries; ++i) {
        std::uint8_t bgr[3];
        EntryColour(i, bgr);
        b.Put(bgr, 3);
        if (!s.core) b.U8(0x5A);  // reserved bytes are carried as they are
    }
    for (std::uint32_t i = 0; i < s.gap; ++i) b.U8(0xEE);
    if (!s.pixelData.empty()) {
        b.Put(s.pixelData.data(), s.pixelData.size());
    } else {
        for (std::int64_t k = 0; k < pixels; ++k) b.U8(PixelByte(static_cast<std::size_t>(k)));
    }
    return std::move(b.V());
}
