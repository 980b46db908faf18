/*
 * Works out which rectangles of the store hold painted pixels and turns such a rectangle into
 * pixels for the compositor. RelaySprites keeps the sprites a change missed, searches the touched
 * area again tile by tile through `painted`, and joins the boxes that lie close together or are
 * too many. PaintedBounds and ComposeSprite read the overlay in runs and apply the same Painted
 * test, so the box search and the drawing agree on what is visible.
 */
#include "platform/window/qt/wayland/sprite_layout.h"

#include <algorithm>
#include <limits>

namespace platform::window::wayland {

namespace {

// An overlay pixel is shown when it is not the identity over the background.
inline bool Painted(std::uint32_t keep, std::uint32_t set) {
    return !(keep == 0x00FFFFFF && set == 0);
}

int FloorTo(int v, int step) {
    // Division truncates towards zero, so negative values are rounded by hand: with step 64, -1
    // gives -64 and -65 gives -128.
    return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step;
}

bool Near(const QRect& a, const QRect& b, int gap) {
    // True when fewer than `gap` free pixels part them on both axes: with gap 8, a box ending at
    // pixel 9 is near one starting at 17 (7 between), not one starting at 18.
    return a.adjusted(-gap, -gap, gap, gap).intersects(b);
}

// The gap between two rectangles, the larger of its two axes (0 when they
// overlap).
long long Distance(const QRect& a, const QRect& b) {
    // QRect's right() is the last pixel inside, hence the + 1.
    const long long dx = std::max({0, b.left() - (a.right() + 1), a.left() - (b.right() + 1)});
    const long long dy = std::max({0, b.top() - (a.bottom() + 1), a.top() - (b.bottom() + 1)});
    return std::max(dx, dy);
}

// Merges every pair nearer than `gap` until none is left.
void MergeNear(std::vector<QRect>& rects, int gap) {
    // A grown rectangle may now be near one already passed over, so the passes repeat until one
    // merges nothing.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (!Near(rects[i], rects[j], gap)) continue;
                rects[i] |= rects[j];
                rects.erase(rects.begin() + static_cast<long>(j));
                merged = true;
                // The erase moved the next rectangle into slot j, which must be looked at too.
                --j;
            }
        }
    }
}

}  // namespace

QRect PaintedBounds(const gdi::Bitmap& store, const QRect& r) {
    const QRect in = r.intersected(QRect(0, 0, store.Width(), store.Height()));
    // Clipped coordinates are never negative, so right == -1 can stand for "nothing painted".
    int left = std::numeric_limits<int>::max(), right = -1, top = -1, bottom = -1;
    for (int y = in.top(); y <= in.bottom(); ++y) {
        int x = in.left();
        while (x <= in.right()) {
            const gdi::Bitmap::ConstOverlayRun run = store.ReadOverlay(x, y);
            // An empty run would never advance x.
            if (run.count <= 0) break;
            const int n = std::min<int>(run.count, in.right() + 1 - x);
            if (run.set) {
                for (int i = 0; i < n; ++i) {
                    if (!Painted(run.keep[i], run.set[i])) continue;
                    left = std::min(left, x + i);
                    right = std::max(right, x + i);
                    if (top < 0) top = y;
                    bottom = y;
                }
            }
            x += n;
        }
    }
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::vector<QRect> RelaySprites(const std::vector<QRect>& sprites, const QRegion& dirty,
                                const std::function<QRect(const QRect&)>& painted, int gap,
                                std::size_t most) {
    std::vector<QRect> out;
    // A touched sprite is searched over its whole area, since its pixels outside `dirty` still
    // need a box. The test is against `dirty`, not the growing region, so the order of the sprites
    // does not matter.
    QRegion touched = dirty;
    for (const QRect& s : sprites) {
        if (dirty.intersects(s))
            touched += s;
        else
            out.push_back(s);
    }
    // Looked at a tile at a time: images far apart within one large change
    // (a repaint of the whole output) stay apart.
    constexpr int kTile = 64;
    for (const QRect& r : touched) {
        // Tiles lie on a fixed grid: a span from 70 to 200 starts at 64 and is searched as 70-127,
        // 128-191 and 192-200.
        for (int ty = FloorTo(r.top(), kTile); ty <= r.bottom(); ty += kTile) {
            for (int tx = FloorTo(r.left(), kTile); tx <= r.right(); tx += kTile) {
                const QRect b = painted(r.intersected(QRect(tx, ty, kTile, kTile)));
                if (!b.isEmpty()) out.push_back(b);
            }
        }
    }
    // Also rejoins an image that the tile edges cut into pieces.
    MergeNear(out, gap);
    while (out.size() > most) {
        // The nearest pair goes into one.
        std::size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = i + 1; j < out.size(); ++j)
                if (const long long d = Distance(out[i], out[j]); d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
        out[bi] |= out[bj];
        out.erase(out.begin() + static_cast<long>(bj));
        // The union covers the space between the two and may have come near a third.
        MergeNear(out, gap);
    }
    return out;
}

void ComposeSprite(const gdi::Bitmap& store, const QRect& store_rect, int scale, std::uint32_t* out,
                   std::ptrdiff_t stride) {
    const int k = std::max(1, scale);
    const int width = store_rect.width() * k;
    for (int sy = store_rect.top(); sy <= store_rect.bottom(); ++sy) {
        // `stride` counts pixels, not bytes: at scale 2 and stride 100 the second store row starts
        // at offset 200.
        std::uint32_t* row = out + static_cast<std::ptrdiff_t>(sy - store_rect.top()) * k * stride;
        std::uint32_t* p = row;
        int x = store_rect.left();
        while (x <= store_rect.right()) {
            const gdi::Bitmap::ConstOverlayRun run = store.ReadOverlay(x, sy);
            // Where the overlay gives no run, the rest of the row counts as unpainted and is still
            // written, so no old pixels of the target stay visible.
            const int n = run.count <= 0 ? store_rect.right() + 1 - x
                                         : std::min<int>(run.count, store_rect.right() + 1 - x);
            for (int i = 0; i < n; ++i) {
                // Opaque colour, or transparent black: premultiplied.
                const std::uint32_t v = run.count > 0 && run.set && Painted(run.keep[i], run.set[i])
                                            ? 0xFF000000u | run.set[i]
                                            : 0u;
                std::fill(p, p + k, v);
                p += k;
            }
            x += n;
        }
        // The row was widened once; the other k - 1 rows of the block are copies of it.
        for (int r = 1; r < k; ++r)
            std::copy(row, row + width, row + static_cast<std::ptrdiff_t>(r) * stride);
    }
}

}  // namespace platform::window::wayland
