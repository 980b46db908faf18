/*
 * Turns headers, colour entries and pixel callbacks into the little-endian bytes of Windows
 * bitmaps. The Put functions append to the caller's buffer, so the order of the calls is the
 * layout of the output. PackRows and the run-length encoders ask a callback for pixels with y
 * counted from the top and do the flip to bottom-up storage themselves. BitmapFile and PictureFile
 * each wrap the result of the step below them, starting from DibBytes. Header fields are written
 * as given, so the caller must make them agree with the table and the pixel block.
 */
#include "dib_writer.h"

#include <algorithm>

namespace dibwrite {

void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void PutFileHeader(Bytes& b, std::uint32_t bfSize, std::uint32_t offBits) {
    b.push_back('B');
    b.push_back('M');
    Put32(b, bfSize);
    Put32(b, 0);
    Put32(b, offBits);
}

// Signed fields go through an unsigned cast that keeps their two's complement bits: a height of -2
// is written as FE FF FF FF.
void PutInfoHeader(Bytes& b, const InfoHeader& h) {
    Put32(b, h.size);
    Put32(b, static_cast<std::uint32_t>(h.width));
    Put32(b, static_cast<std::uint32_t>(h.height));
    Put16(b, h.planes);
    Put16(b, h.bitCount);
    Put32(b, h.compression);
    Put32(b, h.sizeImage);
    Put32(b, static_cast<std::uint32_t>(h.xPelsPerMeter));
    Put32(b, static_cast<std::uint32_t>(h.yPelsPerMeter));
    Put32(b, h.clrUsed);
    Put32(b, h.clrImportant);
    for (std::uint32_t i = 40; i < h.size; ++i) b.push_back(0);
}

void PutCoreHeader(Bytes& b, std::uint16_t width, std::uint16_t height, std::uint16_t planes,
                   std::uint16_t bitCount) {
    Put32(b, 12);
    Put16(b, width);
    Put16(b, height);
    Put16(b, planes);
    Put16(b, bitCount);
}

void PutTriple(Bytes& b, std::uint32_t rgb) {
    b.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
    b.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
    b.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
}

void PutEntry(Bytes& b, std::uint32_t rgb, std::uint8_t reserved) {
    PutTriple(b, rgb);
    b.push_back(reserved);
}

// Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so (120 + 31) / 32 gives 4
// words, 16 bytes.
std::int64_t RowBytes(std::int64_t width, int bits) {
    return (width * bits + 31) / 32 * 4;
}

Bytes PackRows(int width, int height, int bits, const PixelAt& pixel) {
    const int rows = height < 0 ? -height : height;
    const auto stride = static_cast<std::size_t>(RowBytes(width, bits));
    Bytes out;
    out.reserve(stride * static_cast<std::size_t>(rows));
    for (int k = 0; k < rows; ++k) {
        // With 3 bottom-up rows, k = 0 fetches y = 2; a negative height keeps the callback's
        // order.
        const int y = height < 0 ? k : rows - 1 - k;
        const std::size_t start = out.size();
        // The zero fill is needed: the 1- and 4-bit cases OR into the row, and the padding is not
        // written again.
        out.resize(start + stride, 0);
        std::uint8_t* row = out.data() + start;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixel(x, y);
            switch (bits) {
                case 1:
                    // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, bit 5.
                    row[x / 8] |= static_cast<std::uint8_t>((p & 1) << (7 - x % 8));
                    break;
                case 4:
                    row[x / 2] |= static_cast<std::uint8_t>((p & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = static_cast<std::uint8_t>(p);
                    break;
                default:  // 16, 24, 32: the word's low bytes first
                    for (int i = 0; i < bits / 8; ++i)
                        row[static_cast<std::size_t>(x) * (bits / 8) + i] =
                            static_cast<std::uint8_t>(p >> (8 * i));
                    break;
            }
        }
    }
    return out;
}

namespace {

Bytes EncodeRle(int width, int height, bool four, const PixelAt& index) {
    Bytes out;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    const auto value = [four](std::uint8_t v) {
        // A 4-bit run alternates between the two halves of its value byte, so one index fills
        // both: 5 becomes 0x55.
        return four ? static_cast<std::uint8_t>(((v & 15) << 4) | (v & 15)) : v;
    };
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(index(x, y));
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));
                out.push_back(value(row[x]));
                x += run;
                continue;
            }
            // Unlike values up to the next pair of like ones.
            int n = 1;
            // Stops in front of a pair, so that the pair starts a run of its own: 1 2 3 4 4 gives
            // the stretch 1 2 3, then a run of two 4s.
            while (x + n < width && n < 255 && !(x + n + 1 < width && row[x + n] == row[x + n + 1]))
                ++n;
            // After a zero byte, the counts 0, 1 and 2 are escape codes, so absolute mode can't
            // express them.
            if (n < 3) {  // too short for absolute mode: runs of one
                for (int k = 0; k < n; ++k) {
                    out.push_back(1);
                    out.push_back(value(row[x + k]));
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(n));
                std::size_t bytes = 0;
                for (int k = 0; k < n; ++k) {
                    if (!four) {
                        out.push_back(row[x + k]);
                        ++bytes;
                    } else if (k % 2 == 0) {
                        out.push_back(static_cast<std::uint8_t>((row[x + k] & 15) << 4));
                        ++bytes;
                    } else {
                        out.back() |= row[x + k] & 15;
                    }
                }
                if (bytes % 2) out.push_back(0);  // absolute runs end on 16 bits
            }
            x += n;
        }
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);  // end of line; end of picture last
    }
    // Without rows the loop has written nothing, and the stream still needs its end mark.
    if (height <= 0) {
        out.push_back(0);
        out.push_back(1);
    }
    return out;
}

}  // namespace

Bytes EncodeRle8(int width, int height, const PixelAt& index) {
    return EncodeRle(width, height, false, index);
}

Bytes EncodeRle4(int width, int height, const PixelAt& index) {
    return EncodeRle(width, height, true, index);
}

Bytes DibBytes(const Dib& dib) {
    Bytes b;
    PutInfoHeader(b, dib.header);
    for (std::uint32_t e : dib.table) {
        // Masks need all 32 bits; PutEntry would replace their top byte with zero.
        if (dib.header.compression == kBitFields)
            Put32(b, e);
        else
            PutEntry(b, e);
    }
    b.insert(b.end(), dib.pixels.begin(), dib.pixels.end());
    return b;
}

Bytes BitmapFile(const Dib& dib) {
    const Bytes body = DibBytes(dib);
    // The pixels come last in the body, so the rest is header and table: 14 + 40 + 256 * 4 = 1078
    // for a full 8-bit table.
    const auto offBits = static_cast<std::uint32_t>(14 + body.size() - dib.pixels.size());
    Bytes b;
    b.reserve(14 + body.size());
    PutFileHeader(b, static_cast<std::uint32_t>(14 + body.size()), offBits);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes PictureFile(std::string_view description, const Dib& dib) {
    Bytes b(kDescriptionSize, 0);
    // A description of 30 bytes or more fills the field and leaves no closing zero.
    std::copy_n(description.begin(), std::min(description.size(), kDescriptionSize), b.begin());
    const Bytes file = BitmapFile(dib);
    b.insert(b.end(), file.begin(), file.end());
    return b;
}

}  // namespace dibwrite
