/*
 * Decodes an in-memory bitmap, starting at its info header, into a colour table and top-down
 * palette indices. ReadDib checks the header, then the total size, and only then reads table and
 * pixels; a failed check yields nullopt, not a partial picture.
 */
#include "dib_read.h"

namespace art {
namespace {

// No bounds check here: the caller must ensure that at + 3 is inside the span.
std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

}  // namespace

std::optional<Dib> ReadDib(std::span<const std::uint8_t> b) {
    if (b.size() < 40 || Get32(b, 0) != 40) return std::nullopt;
    Dib d;
    d.width = static_cast<std::int32_t>(Get32(b, 4));
    const std::int32_t h = static_cast<std::int32_t>(Get32(b, 8));
    d.bitCount = Get16(b, 14);
    if (d.width <= 0 || h <= 0 || h > 4096 || d.width > 4096 || Get16(b, 12) != 1 ||
        Get32(b, 16) != 0 || (d.bitCount != 1 && d.bitCount != 4))
        return std::nullopt;
    d.height = h;
    std::uint32_t colours = Get32(b, 32);
    // Zero means a full table: 2 or 16 colours.
    if (colours == 0) colours = 1u << d.bitCount;
    if (colours > (1u << d.bitCount)) return std::nullopt;
    // Rows are padded to 4 bytes: 10 pixels at 4 bits take 8 bytes.
    const std::size_t stride = ((d.width * d.bitCount + 31) / 32) * 4;
    const std::size_t bits = 40 + 4 * colours;
    if (b.size() < bits + stride * d.height) return std::nullopt;
    for (std::uint32_t i = 0; i < colours; ++i)
        d.table.push_back((b[40 + 4 * i + 2] << 16) | (b[40 + 4 * i + 1] << 8) | b[40 + 4 * i]);
    d.index = IndexImage(d.width, d.height);
    for (int y = 0; y < d.height; ++y) {
        // Rows are stored bottom-up, so y = 0 reads the last one.
        const std::uint8_t* row = b.data() + bits + stride * (d.height - 1 - y);
        for (int x = 0; x < d.width; ++x) {
            std::uint8_t v;
            if (d.bitCount == 4)
                v = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF;
            else
                v = (row[x / 8] >> (7 - x % 8)) & 1;
            if (v >= colours) return std::nullopt;
            d.index.at(x, y) = v;
        }
    }
    return d;
}

}  // namespace art
