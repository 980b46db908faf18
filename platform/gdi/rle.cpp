#include "platform/gdi/rle.h"

#include <algorithm>

namespace gdi::detail {
namespace {

using i64 = std::int64_t;
using u8 = std::uint8_t;

// Writes the pixels x0..x0+n-1 of row y that lie inside the window; value(k)
// gives the k-th pixel of the run.
template <class Value>
void Span(const RleWindow& w, i64 y, i64 x0, i64 n, Value&& value) {
    if (y < w.rowLo || y > w.rowHi) return;
    const i64 lo = std::max(x0, w.colLo), hi = std::min(x0 + n - 1, w.colHi);
    if (lo > hi) return;
    const i64 at = (y - w.rowLo) * w.stride - w.colLo;
    for (i64 x = lo; x <= hi; ++x) {
        w.index[at + x] = value(x - x0);
        w.set[at + x] = 1;
    }
}

}  // namespace

void ExpandRle(bool fourBits, const u8* data, std::size_t size, const RleWindow& w) {
    i64 x = 0, y = 0;
    std::size_t p = 0;
    while (p + 2 <= size && y <= w.rowHi && y < w.height) {
        const u8 count = data[p], second = data[p + 1];
        p += 2;
        if (count > 0) {
            // A run of one index, or of two alternating 4-bit ones.
            const i64 n = std::min<i64>(count, w.width - x);
            Span(w, y, x, n, [&](i64 k) -> u8 {
                if (!fourBits) return second;
                return (k & 1) ? (second & 0x0F) : (second >> 4);
            });
            if (n < count) return;  // the run leaves the row
            x += n;
            continue;
        }
        switch (second) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of picture
                return;
            case 2: {  // delta: move right and up, leaving what lies between
                if (p + 2 > size) return;
                x += data[p];
                y += data[p + 1];
                p += 2;
                if (x > w.width || y > w.height) return;
                break;
            }
            default: {  // absolute run of `second` indices, padded to 16 bits
                const i64 n = second;
                const std::size_t bytes = fourBits ? static_cast<std::size_t>(n + 1) / 2 : n;
                if (p + bytes > size) return;
                const u8* q = data + p;
                const i64 fit = std::min<i64>(n, w.width - x);
                Span(w, y, x, fit, [&](i64 k) -> u8 {
                    if (!fourBits) return q[k];
                    return (k & 1) ? (q[k >> 1] & 0x0F) : (q[k >> 1] >> 4);
                });
                if (fit < n) return;
                x += n;
                p += bytes + (bytes & 1);
                break;
            }
        }
    }
}

}  // namespace gdi::detail
