// The desktop surface on screen as a few small windows (tiles) where its
// images are, not one window over the whole screen: a compositor and the
// window manager keep a copy of a redirected window's whole area however
// little of it shows, so a screen-sized surface would cost several bytes
// per screen pixel in the X server.
//
// The surface's device pixels are cut into a grid of square cells, and the
// cells again at the monitors' edges, so that a tile lies on one monitor
// and has one scale. A cell that holds a painted pixel needs a tile. A tile
// whose cell has gone clear stays where it is, empty, as a spare: the next
// cell that needs one takes it (moving a window costs the window manager
// and the compositor less than mapping a new one). A few spares are kept;
// one tile always stays, so that the surface has a window while shown.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/wintypes.h"

namespace platform::window {

class SurfaceTiles {
public:
    // A sprite-sized image at scale 1 touches at most four cells. The
    // larger the cells, the less often a running cat crosses into a new
    // one: each crossing moves a window, which the window manager and the
    // compositor take their part in.
    static constexpr LONG kCell = 256;
    static constexpr std::size_t kSpares = 4;

    explicit SurfaceTiles(LONG cell = kCell, std::size_t spares = kSpares);

    // The monitors' device rectangles, in the surface's device pixels.
    // Every tile goes: the grid's places change with them.
    void SetAreas(std::vector<RECT> areas);
    // The places (cells cut at the monitors' edges) that the painted
    // rectangles touch, top to bottom, left to right.
    std::vector<RECT> Needed(const std::vector<RECT>& painted) const;

    struct Change {
        enum class Kind { Create, Move, Drop };
        Kind kind;
        std::size_t tile;
        RECT place;  // where the tile is to be (Create, Move)
        friend bool operator==(const Change&, const Change&) = default;
    };
    // Tiles over the painted rectangles. The changes come in the order they
    // are to be made: creations (appended at the end of the tiles) and
    // moves, then drops from the highest tile down, so every index is right
    // when its change is made.
    std::vector<Change> Update(const std::vector<RECT>& painted);

    struct Tile {
        RECT place;
        bool used;  // a painted pixel is in its place; otherwise a spare
    };
    const std::vector<Tile>& Tiles() const { return m_tiles; }

private:
    LONG m_cell;
    std::size_t m_spares;
    std::vector<RECT> m_areas;
    std::vector<Tile> m_tiles;
};

}  // namespace platform::window
