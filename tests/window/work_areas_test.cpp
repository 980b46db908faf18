// The monitors' work areas from the panels' struts: each strut takes only
// from the monitors it reaches, measured from the whole screen's edges.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/window/work_areas.h"

using platform::window::MonitorWorkAreas;
using platform::window::Strut;

namespace {

// A 1920 x 1080 monitor with a 1280 x 1024 one to its right: the screen is
// their bounding box, so a panel at the foot of the right one reaches 56
// pixels further up from the screen's bottom than its own height.
const std::vector<RECT> kTwo{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
constexpr RECT kScreen{0, 0, 3200, 1080};

Strut Bottom(LONG height, LONG startX, LONG endX) {
    Strut s;
    s.bottom = height;
    s.bottomStartX = startX;
    s.bottomEndX = endX;
    return s;
}

}  // namespace

TEST(WorkAreas, EachStrutTakesOnlyFromTheMonitorsItReaches) {
    Strut left;  // a panel down the left side of the left monitor
    left.left = 48;
    left.leftStartY = 0;
    left.leftEndY = 1079;
    Strut top;  // along the top of the right monitor only
    top.top = 24;
    top.topStartX = 1920;
    top.topEndX = 3199;
    const struct {
        const char* what;
        std::vector<Strut> struts;
        std::vector<RECT> areas;
    } cases[] = {
        {"no panels", {}, kTwo},
        {"one panel at the foot of each, as tint2 sets them",
         {Bottom(30, 0, 1919), Bottom(86, 1920, 3199)},
         {{0, 0, 1920, 1050}, {1920, 0, 3200, 994}}},
        {"a panel under the left one only", {Bottom(30, 0, 1919)}, {{0, 0, 1920, 1050}, kTwo[1]}},
        // The old full form spans the whole bottom edge, yet 30 pixels up
        // from the screen's foot lie below the right monitor.
        {"a full strut", {Strut::Full(0, 0, 0, 30, kScreen)}, {{0, 0, 1920, 1050}, kTwo[1]}},
        {"side and top panels", {left, top}, {{48, 0, 1920, 1080}, {1920, 24, 3200, 1024}}},
        {"a panel that claims a whole monitor", {Bottom(1080, 0, 1919)}, kTwo},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MonitorWorkAreas(kTwo, kScreen, c.struts, std::nullopt), c.areas) << c.what;
    }
}

// The window manager's single work area counts on one monitor, where it is
// that monitor's; on several it would cut the taller one to the shorter
// one's free part (here: to 994, where the left one's panel starts at 1050).
TEST(WorkAreas, TheWindowManagersAreaCountsOnOneMonitorOnly) {
    const std::vector<RECT> one{{0, 0, 1920, 1080}};
    EXPECT_EQ(MonitorWorkAreas(one, one[0], {}, RECT{0, 0, 1920, 1040}),
              (std::vector<RECT>{{0, 0, 1920, 1040}}));
    EXPECT_EQ(MonitorWorkAreas(one, one[0], {Bottom(30, 0, 1919)}, RECT{0, 24, 1920, 1080}),
              (std::vector<RECT>{{0, 24, 1920, 1050}}));
    EXPECT_EQ(MonitorWorkAreas(one, one[0], {}, RECT{4000, 0, 4100, 50}), one);  // elsewhere
    EXPECT_EQ(MonitorWorkAreas(kTwo, kScreen, {Bottom(30, 0, 1919), Bottom(86, 1920, 3199)},
                               RECT{0, 0, 3200, 994}),
              (std::vector<RECT>{{0, 0, 1920, 1050}, {1920, 0, 3200, 994}}));
}
