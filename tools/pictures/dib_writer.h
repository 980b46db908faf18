// Writing device-independent bitmaps: the one place the build's tools, the
// tests and the benchmarks put bitmap headers, colour tables, padded rows and
// run-length streams into bytes. Everything is written byte by byte in
// little endian, so the output is the same on every host; no drawing
// library is used, so what it writes can check that library.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace dibwrite {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
inline constexpr std::size_t kDescriptionSize = 30;  // before a picture file's bitmap

void Put16(Bytes& b, std::uint32_t v);
void Put32(Bytes& b, std::uint32_t v);

// The fields of a 40-byte info header, in order. A larger `size` writes the
// 40 bytes and zeros up to it (the later header forms' extra fields).
struct InfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: bottom-up rows
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = kRgb;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 2835;  // 72 dots per inch
    std::int32_t yPelsPerMeter = 2835;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

// "BM", the bitmap's size, two reserved zeros and the pixels' offset.
void PutFileHeader(Bytes& b, std::uint32_t bfSize, std::uint32_t offBits);
void PutInfoHeader(Bytes& b, const InfoHeader& h);
// The old 12-byte header: 16-bit sizes.
void PutCoreHeader(Bytes& b, std::uint16_t width, std::uint16_t height, std::uint16_t planes,
                   std::uint16_t bitCount);
// A colour-table entry of 0x00RRGGBB: blue, green, red and, unless the entry
// is the 3-byte form, the reserved byte.
void PutEntry(Bytes& b, std::uint32_t rgb, std::uint8_t reserved = 0);
void PutTriple(Bytes& b, std::uint32_t rgb);

// Bytes of one row of `width` pixels at `bits` a pixel, padded to 4.
std::int64_t RowBytes(std::int64_t width, int bits);

// Pixel (x, y) of a picture, y counted from the top: an index (1, 4, 8
// bits), a 16-bit word, 0x00RRGGBB (24 bits) or a 32-bit word.
using PixelAt = std::function<std::uint32_t(int x, int y)>;

// The rows of a picture `width` x |height| in storage order (bottom row first
// for a positive height), each padded to 4 bytes.
Bytes PackRows(int width, int height, int bits, const PixelAt& pixel);

// Run-length streams of 8- or 4-bit indices (bottom row first): runs of one
// value, stretches of three or more unlike values in absolute mode, an end
// of line after each row and the end of the picture last.
Bytes EncodeRle8(int width, int height, const PixelAt& index);
Bytes EncodeRle4(int width, int height, const PixelAt& index);

// A bitmap in memory as the writers below put it out.
struct Dib {
    InfoHeader header;
    std::vector<std::uint32_t> table;  // 0x00RRGGBB entries (or the three masks)
    Bytes pixels;                      // the pixel block as stored
};

// Header, colour table (masks are written as three 32-bit words when the
// compression is bit fields) and pixels: a bitmap resource.
Bytes DibBytes(const Dib& dib);
// A bitmap file: the file header, then DibBytes.
Bytes BitmapFile(const Dib& dib);
// A picture file: the description in a 30-byte field (cut to fit, zeros
// after it), then the bitmap file.
Bytes PictureFile(std::string_view description, const Dib& dib);

}  // namespace dibwrite
