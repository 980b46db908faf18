// Which small windows the desktop surface needs for what is painted on it.
#include "platform/window/surface_tiles.h"

#include <gtest/gtest.h>

using platform::window::SurfaceTiles;
using Kind = SurfaceTiles::Change::Kind;

namespace platform::window {
void PrintTo(const SurfaceTiles::Change& c, std::ostream* os) {
    *os << (c.kind == Kind::Create ? "create "
            : c.kind == Kind::Move ? "move "
                                   : "drop ")
        << c.tile << " at " << c.place.left << "," << c.place.top << "-" << c.place.right << ","
        << c.place.bottom;
}
}  // namespace platform::window

namespace {

std::vector<RECT> Places(const SurfaceTiles& tiles, bool used) {
    std::vector<RECT> out;
    for (const SurfaceTiles::Tile& t : tiles.Tiles())
        if (t.used == used) out.push_back(t.place);
    return out;
}

}  // namespace

TEST(SurfaceTiles, PlacesAreTheCellsThePaintTouchesCutAtTheMonitors) {
    // Two monitors side by side whose seam is not on the grid.
    SurfaceTiles tiles(128);
    tiles.SetAreas({{0, 0, 200, 300}, {200, 0, 600, 300}});
    struct Case {
        const char* what;
        std::vector<RECT> painted;
        std::vector<RECT> places;
    } cases[] = {
        {"inside one cell", {{10, 10, 40, 40}}, {{0, 0, 128, 128}}},
        {"across a corner of four cells",
         {{120, 120, 140, 140}},
         {{0, 0, 128, 128}, {128, 0, 200, 128}, {0, 128, 128, 256}, {128, 128, 200, 256}}},
        {"across the monitors' seam inside one cell",
         {{190, 10, 210, 20}},
         {{128, 0, 200, 128}, {200, 0, 256, 128}}},
        {"at the bottom edge, the cell cut there", {{300, 280, 301, 300}}, {{256, 256, 384, 300}}},
        {"off every monitor", {{600, 0, 700, 50}}, {}},
        {"two images in one cell, one place", {{0, 0, 5, 5}, {50, 50, 60, 60}}, {{0, 0, 128, 128}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tiles.Needed(c.painted), c.places) << c.what;
}

TEST(SurfaceTiles, ACatWalkingAcrossCellsMovesSparesInsteadOfMakingWindows) {
    SurfaceTiles tiles(128, 2);
    tiles.SetAreas({{0, 0, 1024, 768}});
    // Shown with nothing painted: one empty window.
    EXPECT_EQ(tiles.Update({}),
              (std::vector<SurfaceTiles::Change>{{Kind::Create, 0, {0, 0, 128, 128}}}));
    // The cat appears far away: the empty window goes there.
    EXPECT_EQ(tiles.Update({{400, 300, 432, 330}}),
              (std::vector<SurfaceTiles::Change>{{Kind::Move, 0, {384, 256, 512, 384}}}));
    // Across the cells' edge: one window more; then the same place again: nothing.
    auto changes = tiles.Update({{490, 300, 522, 330}});
    EXPECT_EQ(changes,
              (std::vector<SurfaceTiles::Change>{{Kind::Create, 1, {512, 256, 640, 384}}}));
    EXPECT_TRUE(tiles.Update({{490, 300, 522, 330}}).empty());
    // On into the next cell: the window it left is taken there, kept where it is.
    changes = tiles.Update({{530, 300, 562, 330}});
    EXPECT_TRUE(changes.empty()) << "the cell it is in already has its window";
    EXPECT_EQ(Places(tiles, false), (std::vector<RECT>{{384, 256, 512, 384}}));
    changes = tiles.Update({{640, 300, 672, 330}});
    EXPECT_EQ(changes, (std::vector<SurfaceTiles::Change>{{Kind::Move, 1, {640, 256, 768, 384}}}))
        << "the nearest spare moves, no window is made";
    EXPECT_EQ(tiles.Tiles().size(), 2u);
}

TEST(SurfaceTiles, SparesBeyondTheFewKeptGoButOneWindowStays) {
    SurfaceTiles tiles(100, 2);
    tiles.SetAreas({{0, 0, 1000, 100}});
    // A wide image over six cells, then cleared.
    EXPECT_EQ(tiles.Update({{0, 0, 600, 50}}).size(), 6u);
    const std::vector<SurfaceTiles::Change> changes = tiles.Update({});
    ASSERT_EQ(changes.size(), 4u);
    // Highest first, so that each index holds when its drop is made.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].kind, Kind::Drop);
        EXPECT_EQ(changes[i].tile, 5 - i);
    }
    EXPECT_EQ(Places(tiles, false), (std::vector<RECT>{{0, 0, 100, 100}, {100, 0, 200, 100}}));
    // Without spares at all, the last tile stays.
    SurfaceTiles none(100, 0);
    none.SetAreas({{0, 0, 1000, 100}});
    none.Update({{250, 0, 260, 10}});
    none.Update({});
    ASSERT_EQ(none.Tiles().size(), 1u);
    EXPECT_FALSE(none.Tiles()[0].used);
    // New monitors: every tile goes, and the first place is on the first one.
    none.SetAreas({{1000, 0, 1300, 100}});
    EXPECT_EQ(none.Update({}),
              (std::vector<SurfaceTiles::Change>{{Kind::Create, 0, {1000, 0, 1100, 100}}}));
}
