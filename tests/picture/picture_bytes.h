// Picture files for the reader's tests, put together from the shared bitmap
// writer's pieces: a description field and a Windows bitmap file, with every
// offset and length spelled out so a test can bend one field at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dib_writer.h"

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

inline std::vector<std::uint8_t> MakePicture(const PictureSpec& s) {
    dibwrite::Bytes b(dibwrite::kDescriptionSize, 0);
    std::memcpy(b.data(), s.description.data(),
                std::min(s.description.size(), dibwrite::kDescriptionSize));

    const std::uint32_t headerSize = s.headerSize ? s.headerSize : s.core ? 12 : 40;
    const int entries = TableCount(s);
    const std::uint32_t entrySize = s.core ? 3 : 4;
    const std::uint32_t offBits = 14 + headerSize + entrySize * entries + s.gap;
    const std::int64_t pixels = !s.pixelData.empty() ? static_cast<std::int64_t>(s.pixelData.size())
                                : s.pixelBytes >= 0  ? s.pixelBytes
                                                     : RowBytes(s) * s.height;
    const auto bfSize = static_cast<std::uint32_t>(offBits + pixels + s.bfSizeDelta);

    dibwrite::PutFileHeader(b, bfSize, offBits);
    if (s.core) {
        dibwrite::PutCoreHeader(b, static_cast<std::uint16_t>(s.width),
                                static_cast<std::uint16_t>(s.height), s.planes, s.bits);
    } else {
        dibwrite::InfoHeader h;
        h.size = headerSize;
        h.width = s.width;
        h.height = s.height;
        h.planes = s.planes;
        h.bitCount = s.bits;
        h.compression = s.compression;
        h.clrUsed = s.clrUsed;
        dibwrite::PutInfoHeader(b, h);
    }
    for (int i = 0; i < entries; ++i) {
        std::uint8_t bgr[3];
        EntryColour(i, bgr);
        const std::uint32_t rgb = (std::uint32_t{bgr[2]} << 16) | (bgr[1] << 8) | bgr[0];
        if (s.core)
            dibwrite::PutTriple(b, rgb);
        else
            dibwrite::PutEntry(b, rgb, 0x5A);  // reserved bytes are carried as they are
    }
    b.insert(b.end(), s.gap, 0xEE);
    if (!s.pixelData.empty()) {
        b.insert(b.end(), s.pixelData.begin(), s.pixelData.end());
    } else {
        for (std::int64_t k = 0; k < pixels; ++k)
            b.push_back(PixelByte(static_cast<std::size_t>(k)));
    }
    return b;
}
