// The chase: near and far, the direction table, the stride, the clamp,
// the trail, and the three surfaces a tick can run on.
#include <gtest/gtest.h>

#include "cat_fixture.h"
#include "engine/cat_chase.h"

using namespace cattest;

namespace {

// t is the vertical share of the direction, 1 straight down and -1 straight up, and dx picks the
// side. A boundary belongs to the band above it at 0.92, 0.38 and -0.38, but -0.92 itself already
// counts as straight up. In the two steep bands the sign of dx makes no difference; in the bands
// between, dx = 0 goes with the negative side, as 0.38 with dx 0 giving 142 and 143 shows.
TEST(Chase, DirectionTableAndItsBoundaries) {
    struct Case {
        double t, dx;
        RunSprites sprites;
    };
    const Case cases[] = {
        {1.0, 0, {131, 132}},        {0.92, 5, {131, 132}},        {0.92, -5, {131, 132}},
        {0.9199999, 5, {134, 135}},  {0.38, 5, {134, 135}},        {0.38, 0, {142, 143}},
        {0.38, -5, {142, 143}},      {0.3799999, 5, {141, 144}},   {0.0, 5, {141, 144}},
        {0.0, 0, {133, 136}},        {-0.38, 5, {141, 144}},       {-0.38, -5, {133, 136}},
        {-0.3800001, 5, {145, 146}}, {-0.3800001, -5, {137, 138}}, {-0.9199999, 5, {145, 146}},
        {-0.92, 5, {157, 158}},      {-0.92, -5, {157, 158}},      {-1.0, 0, {157, 158}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunSpritesFor(c.t, c.dx), c.sprites) << c.t << " " << c.dx;
}

// The step is the stride scaled by each component's share of the distance, then truncated. For
// (30, 40) the distance is 50, so a stride of 12 gives 7.2 and 9.6, cut to (7, 9). The negative
// cases tell truncation from rounding down, which would give -10 instead of -9. The target (3, 4)
// is only 5 away and still yields (7, 9): MoveAlong does not stop at the target, so a caller has
// to test for nearness first.
TEST(Chase, StrideAlongTheLineCutTowardZero) {
    struct Case {
        POINT target;
        UINT travel;
        POINT to;
    };
    const Case cases[] = {
        {{100, 0}, 12, {12, 0}},    {{-100, 0}, 12, {-12, 0}}, {{30, 40}, 12, {7, 9}},
        {{-30, -40}, 12, {-7, -9}}, {{30, -40}, 12, {7, -9}},  {{0, 50}, 5, {0, 5}},
        {{30, 40}, 0, {0, 0}},      {{3, 4}, 12, {7, 9}},
    };
    for (const Case& c : cases) {
        const POINT to = MoveAlong(POINT{0, 0}, ChaseVectorTo(POINT{0, 0}, c.target), c.travel);
        EXPECT_EQ(to, c.to) << c.target.x << "," << c.target.y << " stride " << c.travel;
    }
}

// The far limit is the surface's right or bottom less 32 times the factor. The comparison uses the
// fraction but the result uses the truncated size: at factor 1.1 the size is 35.2, so 605 exceeds
// 604.8 and is set to 640 - 35 = 605, where it already was. The near limit is applied before the
// far one, which is why a 20 x 10 surface ends at 20 - 32 = -12 and 10 - 32 = -22.
TEST(Chase, ClampKeepsTheCatOnTheSurface) {
    struct Case {
        POINT pos;
        RECT bounds;
        float factor;
        POINT to;
    };
    const Case cases[] = {
        {{0, -5}, {0, 0, 640, 480}, 1.0f, {1, 1}},         // ends at 1, not 0
        {{609, 449}, {0, 0, 640, 480}, 1.0f, {608, 448}},  // trunc(32) inside
        {{608, 448}, {0, 0, 640, 480}, 1.0f, {608, 448}},
        {{605, 300}, {0, 0, 640, 480}, 11 * 0.1f, {605, 300}},  // 605 > 604.8: right - 35
        {{606, 300}, {0, 0, 640, 480}, 11 * 0.1f, {605, 300}},
        {{900, 900}, {0, 0, 640, 480}, 15 * 0.1f, {592, 432}},
        {{5, 5}, {0, 0, 20, 10}, 1.0f, {-12, -22}},      // too small: the far limit wins
        {{-50, 5}, {100, 100, 700, 500}, 1.0f, {1, 5}},  // left and top edges take no part
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampToSurface(c.pos, c.bounds, c.factor), c.to) << c.pos.x << "," << c.pos.y;
}

// Nearness is tested per axis and includes the stride itself. The offset (12, 12) is almost 17
// away in a straight line, yet counts as near with the cat's initial stride of 12, while 13 on one
// axis is enough to keep it running.
TEST(Chase, NearIsASquareOfTheStride) {
    struct Case {
        LONG dx, dy;
        bool near;
    };
    for (const Case c : {Case{12, 12, true}, Case{-12, -12, true}, Case{13, 0, false},
                         Case{0, -13, false}, Case{12, 13, false}}) {
        // A new world per case, so that no position, state or drawn rectangle carries over from
        // the case before.
        World w;
        CCat& cat = *w.cat;
        cat.m_ptPos = POINT{200, 200};
        cat.m_nState = 1;
        w.TargetInWindow(POINT{200 + c.dx, 200 + c.dy});
        w.Tick();
        // From state 1 a near target leads to 3, the arrival, and a far one to 2, the second half
        // of the running pair.
        EXPECT_EQ(cat.m_nState, c.near ? 3 : 2) << c.dx << "," << c.dy;
    }
}

TEST(Chase, RunsTowardTheTargetAlternatingImages) {
    World w;
    CCat& cat = *w.cat;
    cat.m_ptPos = POINT{100, 200};
    // Stands in for an image already on the window. With an empty rectangle the first tick's erase
    // would reach no visible pixel and the count below would be 1, not 2.
    cat.m_rectDrawn = RECT{100, 200, 129, 230};
    cat.m_nState = 1;
    w.TargetInWindow(POINT{100, 400});  // straight down: dx = 0, t = 1
    w.Tick();
    EXPECT_EQ(cat.m_ptPos, (POINT{100, 212}));
    EXPECT_EQ(cat.m_nState, 2);
    EXPECT_EQ(World::SpriteAt(w.catWindow, cat.m_rectDrawn), 131);
    w.Tick();
    EXPECT_EQ(World::SpriteAt(w.catWindow, cat.m_rectDrawn), 132);
    // States 1 and 2 take turns while the cat runs: 1 shows the first sprite of the direction's
    // pair, 2 the second.
    EXPECT_EQ(cat.m_nState, 1);
    // Each running tick erases the image before.
    EXPECT_EQ(w.catWindow.m_nErases, 2);

    w.TargetInWindow(POINT{100, 0});  // straight up
    w.Tick();
    EXPECT_EQ(World::SpriteAt(w.catWindow, cat.m_rectDrawn), 157);
    // The second tick had brought the cat to y = 224, so one stride up puts it back at 212. The
    // state was 1 again, hence 157, the first of the upward pair.
    EXPECT_EQ(cat.m_ptPos, (POINT{100, 212}));
    EXPECT_TRUE(w.host.m_sounds.empty());
}

// With no movement the direction is still computed from the target, here due right, so the running
// pair 141 and 144 keeps alternating on the spot. This guards against tying the change of image to
// a change of position.
TEST(Chase, StrideZeroStaysAndAlternatesInPlace) {
    World w;
    CCat& cat = *w.cat;
    cat.m_nTravelDistance = 0;
    cat.m_ptPos = POINT{300, 200};
    cat.m_nState = 1;
    w.TargetInWindow(POINT{400, 200});
    std::vector<int> sprites;
    for (int i = 0; i < 4; ++i) {
        w.Tick();
        EXPECT_EQ(cat.m_ptPos, (POINT{300, 200}));
        sprites.push_back(World::SpriteAt(w.catWindow, cat.m_rectDrawn));
    }
    EXPECT_EQ(sprites, (std::vector<int>{141, 144, 141, 144}));
    // On the target itself a stride of 0 is near: the cat sits down.
    w.TargetInWindow(POINT{300, 200});
    // The near square has shrunk to the single point where both offsets are 0.
    w.Tick();
    EXPECT_EQ(cat.m_nState, 3);
}

// In tracking mode a running tick does not erase, and the ticks that start in state 2 move the cat
// without drawing it.
TEST(Chase, TrackingLeavesEveryOtherImage) {
    World w;
    CCat& cat = *w.cat;
    cat.m_bTracking = TRUE;
    cat.m_ptPos = POINT{50, 100};
    cat.m_nState = 1;
    // The offset of 53 keeps four ticks running: the distances before them are 53, 41, 29 and 17,
    // each above the stride of 12.
    w.TargetInWindow(POINT{50 + 4 * 12 + 5, 100});
    std::vector<RECT> drawn;
    for (int i = 0; i < 4; ++i) {
        const RECT before = cat.m_rectDrawn;
        w.Tick();
        // The rectangle changes only when an image is drawn, so comparing it before and after a
        // tick tells drawing ticks from silent ones.
        if (cat.m_rectDrawn != before) drawn.push_back(cat.m_rectDrawn);
    }
    EXPECT_EQ(w.catWindow.m_nErases, 0);
    ASSERT_EQ(drawn.size(), 2u) << "only the odd steps draw";
    EXPECT_EQ(World::SpriteAt(w.catWindow, drawn[0]), 141);
    EXPECT_EQ(World::SpriteAt(w.catWindow, drawn[1]), 141);
    // The two images are two strides of 12 apart, because the tick between them moved the cat
    // unseen.
    EXPECT_EQ(drawn[1].left - drawn[0].left, 24);

    // Arrival erases only the last image: the first stays as a trail.
    cat.m_ptPos = POINT{drawn[1].left, drawn[1].top};
    w.TargetInWindow(cat.m_ptPos);
    // The erase starts 2 pixels left of the second image, thus 22 right of the first one's left
    // edge. The code pixels and the column at offset 10 checked below lie left of that and must
    // survive.
    w.Tick();
    EXPECT_EQ(cat.m_nState, 3);
    EXPECT_EQ(World::SpriteAt(w.catWindow, drawn[0]), 141);
    EXPECT_EQ(w.catWindow.BackingStore().GetPixel(drawn[0].left + 10, drawn[0].top + 10),
              RGB(255, 255, 255));
}

// The three surfaces: which window gets the image, in which coordinates.
TEST(Surfaces, WindowUsesClientCoordinates) {
    World w;
    CCat& cat = *w.cat;
    cat.m_ptPos = POINT{150, 150};
    cat.m_nState = 3;
    // Read as screen coordinates the same pointer would give the target (250, 200), which is 100
    // and 50 away from the cat and therefore far.
    w.pointer.m_pos = POINT{100 + 150 + 10, 50 + 150 + 30};  // exactly on target, in client terms
    w.Tick();
    EXPECT_EQ(cat.m_nState, 4) << "near in client coordinates";
    // The bounds are the client rectangle: a chase to the far right stops
    // 32 inside the client area's width.
    cat.m_nState = 1;
    cat.m_ptPos = POINT{600, 150};
    w.TargetInWindow(POINT{900, 150});
    w.Tick();
    // One stride from 600 would reach 612, past the limit of 608.
    EXPECT_EQ(cat.m_ptPos.x, 640 - 32);
    EXPECT_EQ(World::SpriteAt(w.catWindow, cat.m_rectDrawn), 141);
}

// The icon window is used only on platform 95 and only while its top-level ancestor can be found;
// without that, and on platforms 1, 0 and 32, the image goes to the desktop window.
TEST(Surfaces, DesktopOfEachPlatform) {
    struct Case {
        int platform;
        bool progman;
        bool onIcons;
    };
    for (const Case c : {Case{95, true, true}, Case{95, false, false}, Case{1, true, false},
                         Case{0, true, false}, Case{32, true, false}}) {
        World w;
        if (!c.progman) w.host.m_desktop.RemoveTopLevel(&w.progman);
        w.host.m_nPlatform = c.platform;
        // A separate cat is built here because the world's own one was constructed before the
        // platform was set on the host.
        CCat cat(w.host);
        cat.m_ptPos = POINT{700, 600};
        // A rectangle that lies on the screen, so that the erase on the surface under test is
        // counted.
        cat.m_rectDrawn = RECT{700, 600, 729, 630};
        cat.m_nState = 8;
        w.TargetOnScreen(POINT{100, 100});  // far on the screen: startle
        cat.Step(nullptr, FALSE);
        ASSERT_EQ(cat.m_nState, 50) << c.platform;
        TestWindow& drawnOn = c.onIcons ? w.icons : w.desktopWindow;
        TestWindow& other = c.onIcons ? w.desktopWindow : w.icons;
        EXPECT_EQ(World::SpriteAt(drawnOn, cat.m_rectDrawn), 130) << c.platform;
        EXPECT_EQ(World::SpriteAt(other, cat.m_rectDrawn), 0) << c.platform;
        EXPECT_EQ(drawnOn.m_nErases, 1);
        // The cat window exists throughout but must stay untouched when Step is called for the
        // desktop.
        EXPECT_EQ(w.catWindow.m_nErases, 0);
        EXPECT_EQ(w.host.m_sounds,
                  std::vector<int>{CFakeCatHost::SoundChoiceFor(CatEvent::WakeUp)});

        // Screen bounds: the right limit is the screen's width.
        cat.m_nState = 1;
        w.TargetOnScreen(POINT{2000, 600});
        cat.Step(nullptr, FALSE);
        // The target has the cat's own y, so the full stride goes into x: 700 + 12.
        EXPECT_EQ(cat.m_ptPos.x, 712);
        cat.m_ptPos.x = 1000;
        cat.m_nState = 1;
        cat.Step(nullptr, FALSE);
        // From 1000 the stride would reach 1012, and the clamp brings it back to 992.
        EXPECT_EQ(cat.m_ptPos.x, 1024 - 32) << c.platform;
    }
}

TEST(Surfaces, PositionIsKeptAcrossTheSwitch) {
    World w;
    CCat& cat = *w.cat;
    w.host.m_nPlatform = 95;
    // Set on the cat as well as on the host, since this cat already exists when the host's
    // platform changes.
    cat.m_nPlatform = 95;
    cat.m_ptPos = POINT{120, 140};
    cat.m_nState = 8;
    w.TargetInWindow(cat.m_ptPos);
    w.Tick();
    EXPECT_EQ(cat.m_nState, 9);
    // On the desktop the same numbers are screen coordinates; the pointer
    // there (at client (120, 140), screen (220, 190)) is now far.
    w.DesktopTick();
    EXPECT_EQ(cat.m_nState, 50);
    EXPECT_EQ(cat.m_ptPos, (POINT{120, 140}));
    // SpriteAt reads only the left and top of the rectangle, so the right and bottom can stay 0.
    EXPECT_EQ(World::SpriteAt(w.icons, RECT{120, 140, 0, 0}), 130);
    // And back: the window sees the cat at the same numbers again.
    for (int i = 0; i < 4; ++i) w.Tick();
    // The startle runs out in the window although it began on the desktop: the state, like the
    // position, belongs to the cat and not to a surface.
    EXPECT_EQ(cat.m_nState, 1);
    EXPECT_EQ(cat.m_ptPos, (POINT{120, 140}));
}

TEST(Surfaces, NoSurfaceSkipsTheTick) {
    World w;
    CCat& cat = *w.cat;
    cat.m_nState = 5;
    // Window mode without a window.
    cat.Step(nullptr, TRUE);
    w.host.m_desktop.SetDesktopWindow(nullptr);
    // Platform 1 draws on the desktop window, which is now gone. On platform 95 the icon window
    // would still have served as a surface.
    cat.m_nPlatform = 1;
    cat.Step(nullptr, FALSE);
    // An unchanged state shows that the tick was skipped before the cat's cycle advanced.
    EXPECT_EQ(cat.m_nState, 5);
}

}  // namespace
