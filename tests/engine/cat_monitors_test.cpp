// The desktop cat on several monitors: held to what the monitors show, not
// to their bounding box. The layout is a 1920 x 1080 monitor with a
// 1280 x 1024 one to its right; below the right one (x >= 1920, y >= 1024)
// no monitor shows anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cat_fixture.h"
#include "engine/cat_chase.h"

using namespace cattest;

namespace {

const std::vector<RECT> kMonitors{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
constexpr RECT kUncovered{1920, 1024, 3200, 1080};

// The world's desktop made as large as the monitors' bounding box `all`,
// told about them.
void Monitors(World& w, const std::vector<RECT>& monitors, const RECT& all) {
    for (TestWindow* t : {&w.icons, &w.desktopWindow}) {
        t->SetGeometry(all, all);
        t->UpdateWindow();
    }
    w.progman.SetGeometry(all, all);
    w.defView.SetGeometry(all, all);
    w.host.m_desktop.SetMonitors(monitors);
}

void TwoMonitors(World& w) {
    Monitors(w, kMonitors, RECT{0, 0, 3200, 1080});
}

// Pixels of anything but the field in the area no monitor shows.
int CatPixelsUncovered(TestWindow& t, COLORREF field) {
    int n = 0;
    for (LONG y = kUncovered.top; y < kUncovered.bottom; ++y)
        for (LONG x = kUncovered.left; x < kUncovered.right; x += 1)
            if (t.BackingStore().GetPixel(x, y) != field) ++n;
    return n;
}

bool Shown(const RECT& r) {
    for (const RECT& m : kMonitors)
        if (r.left >= m.left && r.top >= m.top && r.right <= m.right && r.bottom <= m.bottom)
            return true;
    // Across the seam, above the lower monitor's bottom.
    return r.left >= 0 && r.top >= 0 && r.right <= 3200 && r.bottom <= 1024;
}

// Pixels of `r` inside the monitors' bounding box `all` that no monitor
// shows (past the bounding box an image is cut, as at one screen's edge).
long long Unshown(const RECT& r, const std::vector<RECT>& monitors, const RECT& all) {
    const RECT b{std::max(r.left, all.left), std::max(r.top, all.top), std::min(r.right, all.right),
                 std::min(r.bottom, all.bottom)};
    if (b.left >= b.right || b.top >= b.bottom) return 0;
    std::vector<LONG> xs{b.left, b.right}, ys{b.top, b.bottom};
    for (const RECT& m : monitors) {
        for (LONG x : {m.left, m.right})
            if (x > b.left && x < b.right) xs.push_back(x);
        for (LONG y : {m.top, m.bottom})
            if (y > b.top && y < b.bottom) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    long long n = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const bool on = std::any_of(monitors.begin(), monitors.end(), [&](const RECT& m) {
                return xs[i] >= m.left && xs[i] < m.right && ys[j] >= m.top && ys[j] < m.bottom;
            });
            if (!on) n += static_cast<long long>(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
        }
    return n;
}

}  // namespace

TEST(Monitors, ClampHoldsTheBoxWhereAMonitorShowsIt) {
    const struct {
        POINT in;
        float factor;
        POINT out;
    } cases[] = {
        {{1900, 1050}, 1.0f, {1888, 1048}},  // bottom-right corner of the left monitor
        {{1900, 1050}, 2.0f, {1856, 1016}},  // its margins at every edge
        {{2500, 1050}, 1.0f, {2500, 992}},   // below the right monitor: up onto it
        {{1900, 500}, 1.0f, {1900, 500}},    // across the seam, wholly shown
        {{1900, 1000}, 1.0f, {1900, 992}},   // across the seam, below the right one's bottom
        {{0, 0}, 1.0f, {1, 1}},
        {{1920, 0}, 1.0f, {1920, 1}},
        {{5000, -5}, 1.0f, {3168, 1}},
        {{INT32_MAX, INT32_MAX}, 1.0f, {3168, 992}},
        {{INT32_MIN, INT32_MIN}, 1.0f, {1, 1}},
    };
    for (const auto& c : cases) {
        const POINT got = ClampToMonitors(c.in, kMonitors, c.factor);
        EXPECT_EQ(got, c.out) << c.in.x << "," << c.in.y << " x" << c.factor;
    }
    // A monitor narrower than the cat: the far edges win, as on one surface.
    EXPECT_EQ(ClampToMonitors({5, 5}, {{0, 0, 20, 20}, {20, 0, 30, 20}}, 1.0f), (POINT{-2, -12}));
    EXPECT_EQ(ClampToMonitors({7, 9}, {}, 1.0f), (POINT{7, 9}));
}

// From the bottom of the left monitor to the right one the cat runs where
// it can be seen, and arrives.
TEST(Monitors, CrossingNeverPutsTheCatWhereNoMonitorShowsIt) {
    for (const POINT goal : {POINT{2800, 600}, POINT{2800, 990}, POINT{3150, 1000}}) {
        World w;
        TwoMonitors(w);
        CCat& cat = *w.cat;
        cat.m_ptPos = POINT{1700, 1040};
        cat.m_nState = 1;
        w.TargetOnScreen(goal);
        int ticks = 0;
        for (; ticks < 1000 && (cat.m_nState == 1 || cat.m_nState == 2); ++ticks) {
            w.DesktopTick();
            ASSERT_TRUE(Shown(cat.m_rectDrawn)) << goal.x << "," << goal.y << " tick " << ticks
                                                << " at " << cat.m_ptPos.x << "," << cat.m_ptPos.y;
            ASSERT_EQ(CatPixelsUncovered(w.icons, kIconsField), 0) << ticks;
            ASSERT_EQ(CatPixelsUncovered(w.desktopWindow, kDesktopField), 0) << ticks;
        }
        EXPECT_LT(ticks, 1000) << "the cat never arrived at " << goal.x << "," << goal.y;
        const POINT held = ClampToMonitors({goal.x, goal.y}, kMonitors, 1.0f);
        EXPECT_LE(std::abs(cat.m_ptPos.x - held.x), 16) << goal.x;
        EXPECT_LE(std::abs(cat.m_ptPos.y - held.y), 16) << goal.y;
    }
}

// The pointer in the bottom-right corner of the left monitor: the cat lies
// down there whole, asleep through its breaths.
TEST(Monitors, CatAsleepInTheCornerIsWhole) {
    World w;
    TwoMonitors(w);
    CCat& cat = *w.cat;
    cat.m_ptPos = POINT{1500, 900};
    cat.m_nState = 1;
    w.pointer.m_pos = POINT{1915, 1075};
    int bubbles = 0;
    for (int i = 0; i < 600; ++i) {
        w.DesktopTick();
        // Nothing of the cat, its thought bubble or its droppings shows
        // where no monitor does.
        ASSERT_EQ(CatPixelsUncovered(w.icons, kIconsField), 0) << i;
        ASSERT_EQ(CatPixelsUncovered(w.desktopWindow, kDesktopField), 0) << i;
        const RECT r = cat.m_rectDrawn;
        if (r.right - r.left >= 90) {  // the bubble, wider than the cat
            ++bubbles;
            ASSERT_LE(r.right, 1920) << i;
            continue;
        }
        if (i >= 300) continue;  // then the droppings, drawn beside the cat
        ASSERT_LE(r.right, 1920) << i;
        ASSERT_LE(r.bottom, 1080) << i;
    }
    EXPECT_GT(bubbles, 0) << "the cat never dreamt in the corner";
    EXPECT_GE(cat.m_nState, 8);  // asleep, not still running
    EXPECT_LE(cat.m_ptPos.x + 32, 1920);
    EXPECT_LE(cat.m_ptPos.y + 32, 1080);
    EXPECT_GE(cat.m_ptPos.x, 1888 - 16);  // it went into the corner
}

// An image larger than the cat's box (the bubble, the droppings) moves no
// more than it must: back inside what the monitors show wherever another
// monitor or an area no monitor covers begins, but cut as on a single
// screen at the desktop's outer edges.
TEST(Monitors, ALargeImageKeepsToWhatTheMonitorsShow) {
    const RECT desktop{0, 0, 3200, 1080};
    const struct {
        RECT box;
        POINT out;
    } cases[] = {
        {{1000, 500, 1091, 602}, {1000, 500}},     // inside: unchanged
        {{1856, 994, 1947, 1096}, {1829, 994}},    // corner: left of the seam only
        {{-20, -30, 71, 72}, {-20, -30}},          // outer edges: cut, as on one screen
        {{3150, 950, 3241, 1052}, {3150, 922}},    // right monitor: up off the gap
        {{1900, 100, 1991, 202}, {1900, 100}},     // across the seam, both show it
        {{1890, 992, 1923, 1025}, {1890, 991}},    // a step over the gap's corner: one up
        {{1885, 1040, 1925, 1070}, {1880, 1040}},  // the droppings in the corner: left
    };
    for (const auto& c : cases) {
        const POINT got = KeepOnMonitors(c.box, kMonitors, desktop);
        EXPECT_EQ(got, c.out) << c.box.left << "," << c.box.top;
    }
    EXPECT_EQ(KeepOnMonitors({5, 6, 50, 60}, {}, desktop), (POINT{5, 6}));
    // A panel's edge is no outer edge: the image stays above it.
    EXPECT_EQ(KeepOnMonitors({100, 1030, 140, 1060}, {{0, 0, 1920, 1050}}, {0, 0, 1920, 1080}),
              (POINT{100, 1020}));
}

// Monitors that meet only their neighbours: a staircase, and a U whose two
// upper monitors meet only through the wide one below. From the first to
// the last, the cat runs through the bands where neighbours both show it,
// and arrives; it never turns into a corner it cannot leave.
TEST(Monitors, ALongWayLeadsThroughEveryMonitorBetween) {
    const struct {
        const char* name;
        std::vector<RECT> monitors;
        RECT all;
        POINT from, goal;
    } layouts[] = {
        {"staircase",
         {{0, 0, 1000, 800}, {1000, 300, 2000, 1100}, {2000, 600, 3000, 1400}},
         {0, 0, 3000, 1400},
         {100, 100},
         {2800, 1300}},
        {"U",
         {{0, 0, 1000, 1000}, {0, 1000, 3000, 2000}, {2000, 0, 3000, 1000}},
         {0, 0, 3000, 2000},
         {500, 100},
         {2500, 100}},
    };
    for (const auto& l : layouts) {
        World w;
        Monitors(w, l.monitors, l.all);
        CCat& cat = *w.cat;
        cat.m_ptPos = l.from;
        cat.m_nState = 1;
        w.TargetOnScreen(l.goal);
        int ticks = 0;
        for (; ticks < 2000 && (cat.m_nState == 1 || cat.m_nState == 2); ++ticks) {
            w.DesktopTick();
            // Shown: the cat's place is one the clamp keeps as it is.
            ASSERT_EQ(ClampToMonitors(cat.m_ptPos, l.monitors, 1.0f), cat.m_ptPos)
                << l.name << " tick " << ticks << " at " << cat.m_ptPos.x << "," << cat.m_ptPos.y;
        }
        EXPECT_LT(ticks, 2000) << l.name << ": the cat never arrived";
        const POINT held = ClampToMonitors(l.goal, l.monitors, 1.0f);
        EXPECT_LE(std::abs(cat.m_ptPos.x - held.x), 16) << l.name;
        EXPECT_LE(std::abs(cat.m_ptPos.y - held.y), 16) << l.name;
    }
}

// Whatever the layout, the start, the target, the factor and the stride,
// every image the cat draws on its way and when it arrives (seated, then
// the droppings, larger than its box) is wholly on the monitors, and off
// the panels: inside the monitors' work areas. The starts
// are the bottom rows and corners of the taller monitors, where the straight
// way to another monitor leads through an area no monitor covers.
TEST(Monitors, EveryImageOfAChaseIsWhollyShown) {
    const struct {
        const char* name;
        std::vector<RECT> monitors;
        std::vector<POINT> places;         // pointer positions, each the start and the goal
        std::vector<RECT> workAreas = {};  // where panels take a monitor's edge
    } layouts[] = {
        {"taller left",
         {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}},
         {{1600, 1079}, {1919, 1079}, {5, 1079}, {3150, 1023}, {3199, 1023}, {1925, 40}}},
        {"taller right",
         {{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}},
         {{1300, 1079}, {3199, 1079}, {5, 1023}, {1279, 1023}}},
        {"right one lower",
         {{0, 0, 1920, 1080}, {1920, 200, 3200, 1224}},
         {{1900, 1079}, {10, 5}, {3199, 1223}, {1925, 205}}},
        {"narrower below",
         {{0, 0, 1920, 1080}, {0, 1080, 1280, 2104}},
         {{1919, 1079}, {1279, 2103}, {1900, 40}, {5, 2103}}},
        {"staircase",
         {{0, 0, 1000, 800}, {1000, 300, 2000, 1100}, {2000, 600, 3000, 1400}},
         {{999, 799}, {2999, 1399}, {1010, 1099}, {5, 5}}},
        // A panel along the bottom: the cat runs and sleeps above it, also
        // with the pointer on the panel.
        {"panel below one monitor",
         {{0, 0, 1920, 1080}},
         {{1910, 1075}, {5, 1079}, {960, 1060}, {1919, 5}},
         {{0, 0, 1920, 1050}}},
        {"panel below the taller one",
         {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}},
         {{1600, 1079}, {1919, 1060}, {3150, 1023}, {5, 5}},
         {{0, 0, 1920, 1050}, {1920, 0, 3200, 1024}}},
        {"panels at the left and right",
         {{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}},
         {{5, 1023}, {3199, 1079}, {1279, 500}, {1300, 1079}},
         {{48, 0, 1280, 1024}, {1280, 0, 3152, 1080}}},
    };
    for (const auto& l : layouts) {
        RECT all = l.monitors.front();
        for (const RECT& m : l.monitors)
            all = {std::min(all.left, m.left), std::min(all.top, m.top),
                   std::max(all.right, m.right), std::max(all.bottom, m.bottom)};
        World w;
        Monitors(w, l.monitors, all);
        w.host.m_desktop.SetWorkAreas(l.workAreas);
        const std::vector<RECT>& shown = l.workAreas.empty() ? l.monitors : l.workAreas;
        CCat& cat = *w.cat;
        for (const float factor : {1.0f, 2.3f, 3.0f}) {
            for (const UINT stride : {5u, 12u, 40u, 97u}) {
                cat.m_fFactor = factor;
                cat.m_nTravelDistance = stride;
                for (const POINT from : l.places) {
                    for (const POINT to : l.places) {
                        if (from == to) continue;
                        SCOPED_TRACE(testing::Message()
                                     << l.name << " x" << factor << " stride " << stride << " from "
                                     << from.x << "," << from.y << " to " << to.x << "," << to.y);
                        cat.m_ptPos = ClampToMonitors(from, shown, factor);
                        cat.m_nState = 1;
                        w.pointer.m_pos = to;
                        int ticks = 0;
                        bool arrived = false;
                        for (; ticks < 3000; ++ticks) {
                            const RECT before = cat.m_rectDrawn;
                            const int state = cat.m_nState;
                            w.DesktopTick();
                            if (state == 3) cat.StartDroppings();  // seated: then the droppings
                            if (state == 112) {
                                arrived = true;
                                break;
                            }
                            const RECT r = cat.m_rectDrawn;
                            // A tick that only erased moved the last image's
                            // left and top out by 2.
                            const bool erasedOnly =
                                r.right == before.right && r.bottom == before.bottom &&
                                r.left == before.left - 2 && r.top == before.top - 2;
                            if (erasedOnly || r == before) continue;
                            ASSERT_EQ(Unshown(r, shown, all), 0)
                                << "tick " << ticks << " state " << state << ": image at " << r.left
                                << "," << r.top << "-" << r.right << "," << r.bottom;
                        }
                        ASSERT_TRUE(arrived) << "still running after " << ticks << " ticks";
                    }
                }
            }
        }
    }
}

// A panel that comes while the cat sleeps at the foot of the monitor: the
// cat wakes and settles above it; when the panel goes again, it runs back
// down to the pointer.
TEST(Monitors, APanelThatComesWakesTheCatBehindIt) {
    World w;
    Monitors(w, {{0, 0, 1920, 1080}}, RECT{0, 0, 1920, 1080});
    CCat& cat = *w.cat;
    cat.m_ptPos = POINT{1500, 900};
    cat.m_nState = 1;
    w.pointer.m_pos = POINT{1910, 1075};
    for (int i = 0; i < 100; ++i) w.DesktopTick();
    ASSERT_GE(cat.m_nState, 8);
    ASSERT_GT(cat.m_ptPos.y + 32, 1050);  // where the panel will be
    w.host.m_sounds.clear();

    w.host.m_desktop.SetWorkAreas({{0, 0, 1920, 1050}});
    for (int i = 0; i < 100; ++i) {
        w.DesktopTick();
        if (cat.m_nState > 53) {
            ASSERT_LE(cat.m_rectDrawn.bottom, 1050) << i;
        }
    }
    ASSERT_FALSE(w.host.m_sounds.empty());
    EXPECT_EQ(w.host.m_sounds.front(), CFakeCatHost::SoundChoiceFor(CatEvent::WakeUp));
    EXPECT_GE(cat.m_nState, 8);
    EXPECT_EQ(cat.m_ptPos.y, 1050 - 32);
    EXPECT_GE(cat.m_ptPos.x, 1888 - 12);

    w.host.m_desktop.SetWorkAreas({});
    for (int i = 0; i < 100; ++i) w.DesktopTick();
    EXPECT_GT(cat.m_ptPos.y + 32, 1050);
    EXPECT_GE(cat.m_nState, 8);
}
