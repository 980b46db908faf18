/*
 * Turns painted rectangles into a list of window changes, using grid arithmetic and one list of
 * tiles. Needed cuts the painted rectangles into grid places, and Update matches those places
 * against the tiles left by the previous call. Tiles are known to the caller by their index in
 * that list, so the returned changes have to be applied in full and in order. SetAreas comes
 * first, because without areas no place is needed and no tile is made.
 */
#include "platform/window/surface_tiles.h"

#include <algorithm>
#include <limits>

namespace platform::window {

namespace {

// Whole cells down from any coordinate, negative ones too.
LONG CellOf(LONG v, LONG cell) {
    // Plain division rounds toward zero and would put -1 in cell 0; with 256-pixel cells this
    // gives -1 for -1 and -256, and -2 for -257.
    return v >= 0 ? v / cell : -((-v + cell - 1) / cell);
}

bool Before(const RECT& a, const RECT& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
}

// Compares doubled centres, which avoids halving; the result is four times the squared distance,
// and the ordering is the same.
long long Distance(const RECT& a, const RECT& b) {
    const long long dx = (a.left + a.right) - (b.left + b.right);
    const long long dy = (a.top + a.bottom) - (b.top + b.bottom);
    return dx * dx + dy * dy;
}

}  // namespace

// CellOf divides by the cell size, so it is kept at 1 or more.
SurfaceTiles::SurfaceTiles(LONG cell, std::size_t spares)
    : m_cell(std::max<LONG>(1, cell)), m_spares(spares) {}

void SurfaceTiles::SetAreas(std::vector<RECT> areas) {
    m_areas = std::move(areas);
    std::erase_if(m_areas, [](const RECT& r) { return IsRectEmpty(r); });
    // No Drop is reported for these tiles, and the next Update numbers from 0 again.
    m_tiles.clear();
}

std::vector<RECT> SurfaceTiles::Needed(const std::vector<RECT>& painted) const {
    std::vector<RECT> places;
    for (const RECT& p : painted) {
        for (const RECT& area : m_areas) {
            const RECT r = IntersectRect(p, area);
            if (IsRectEmpty(r)) continue;
            // Right and bottom edges are exclusive: a rectangle from 0 to 256 touches cell 0
            // alone.
            for (LONG cy = CellOf(r.top, m_cell); cy <= CellOf(r.bottom - 1, m_cell); ++cy)
                for (LONG cx = CellOf(r.left, m_cell); cx <= CellOf(r.right - 1, m_cell); ++cx) {
                    const RECT cell{cx * m_cell, cy * m_cell, (cx + 1) * m_cell, (cy + 1) * m_cell};
                    places.push_back(IntersectRect(cell, area));
                }
        }
    }
    // Sorting brings equal places together, so unique removes a cell touched by several images.
    std::sort(places.begin(), places.end(), Before);
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

std::vector<SurfaceTiles::Change> SurfaceTiles::Update(const std::vector<RECT>& painted) {
    std::vector<RECT> needed = Needed(painted);
    std::vector<Change> changes;
    // Tiles already in a needed place keep it.
    for (Tile& t : m_tiles) {
        const auto at = std::find(needed.begin(), needed.end(), t.place);
        t.used = at != needed.end();
        // What remains in the list is exactly the places still without a tile.
        if (t.used) needed.erase(at);
    }
    // The rest of the places take the nearest spare, or a new tile.
    for (const RECT& place : needed) {
        std::size_t best = m_tiles.size();
        long long bestDistance = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            if (m_tiles[i].used) continue;
            const long long d = Distance(m_tiles[i].place, place);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (best < m_tiles.size()) {
            // Marked used at once, so a later place in this loop cannot take the same tile.
            m_tiles[best] = {place, true};
            changes.push_back({Change::Kind::Move, best, place});
        } else {
            m_tiles.push_back({place, true});
            changes.push_back({Change::Kind::Create, m_tiles.size() - 1, place});
        }
    }
    // Nothing painted: one empty tile stays for the surface's window.
    if (m_tiles.empty() && !m_areas.empty()) {
        const RECT& a = m_areas[0];
        const LONG x = CellOf(a.left, m_cell) * m_cell, y = CellOf(a.top, m_cell) * m_cell;
        const RECT first = IntersectRect(RECT{x, y, x + m_cell, y + m_cell}, a);
        // Left unused, it counts as a spare and moves to the first place that needs it.
        m_tiles.push_back({first, false});
        changes.push_back({Change::Kind::Create, 0, first});
    }
    // Spares beyond the few kept go, the last ones first.
    std::size_t spares = 0;
    for (const Tile& t : m_tiles) spares += t.used ? 0 : 1;
    // With a limit of 4 and six spares at 0 to 5, tiles 5 and 4 go.
    for (std::size_t i = m_tiles.size(); i-- > 0 && spares > m_spares && m_tiles.size() > 1;) {
        if (m_tiles[i].used) continue;
        changes.push_back({Change::Kind::Drop, i, m_tiles[i].place});
        m_tiles.erase(m_tiles.begin() + static_cast<long>(i));
        --spares;
    }
    return changes;
}

}  // namespace platform::window
