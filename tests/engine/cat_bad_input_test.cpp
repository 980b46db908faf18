// Stored parameters are outside input: absurd factors, strides and
// positions must neither crash nor hang nor overflow, and must leave the
// cat in a state it can run on from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cat_fixture.h"
#include "engine/cat_chase.h"

using namespace cattest;

namespace {

constexpr LONG kMax = std::numeric_limits<LONG>::max();
constexpr LONG kMin = std::numeric_limits<LONG>::min();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// 0xFFFFFFFF tenths, as a stored Factor is turned into the factor.
const float kHugeFactor = static_cast<float>(0xFFFFFFFFu) * 0.1f;

// Runs the cat through every kind of tick: chasing a pointer that jumps
// around, startles, the idle cycle with its bubble and droppings.
void Exercise(World& w, bool desktop) {
    CCat& cat = *w.cat;
    auto tick = [&] { desktop ? w.DesktopTick() : w.Tick(); };
    const POINT targets[] = {{kMax, kMax}, {kMin, kMin}, {kMin, kMax}, {300, 200}, {0, 0}};
    for (const POINT t : targets) {
        w.pointer.m_pos = t;
        tick();
        tick();
        cat.StartDroppings();
        tick();
    }
    for (const int state : {60, 13, 30, 80, 104, 7})
        for (const POINT t : {targets[0], targets[3]}) {
            cat.m_nState = state;
            w.pointer.m_pos = t;
            tick();
        }
}

TEST(BadInput, AbsurdFactorsNeitherCrashNorOverflow) {
    for (const float factor : {0.0f, kHugeFactor, kInf, kNaN, -3.0f, 25.5f}) {
        for (const bool outline : {false, true}) {
            World w;
            w.host.m_bOutlineCat = outline;
            w.cat->m_fFactor = factor;
            Exercise(w, false);
            Exercise(w, true);
            const RECT r = w.cat->m_rectDrawn;
            if (factor >= 0) {
                EXPECT_GE(r.right, r.left) << factor;
            }
        }
    }
}

TEST(BadInput, FactorZeroDrawsNothingAndClampsToTheEdge) {
    World w;
    CCat& cat = *w.cat;
    cat.m_fFactor = 0.0f;
    cat.m_ptPos = POINT{630, 100};
    cat.m_nState = 1;
    w.TargetInWindow(POINT{900, 100});
    w.Tick();
    EXPECT_EQ(cat.m_ptPos.x, 640);
    EXPECT_EQ(cat.m_rectDrawn, (RECT{640, 100, 640, 100}));
}

TEST(BadInput, HugeFactorSaturatesSizesMarginsAndTheBubble) {
    World w;
    CCat& cat = *w.cat;
    cat.m_fFactor = kHugeFactor;
    cat.m_ptPos = POINT{100, 100};
    cat.m_nState = 1;
    w.TargetInWindow(POINT{300, 100});
    w.Tick();
    // trunc(m) does not fit: the cat ends as far left as a coordinate goes.
    EXPECT_EQ(cat.m_ptPos.x, 640 - kMax);
    EXPECT_EQ(cat.m_rectDrawn.right, SaturatingAdd(640 - kMax, kMax));
    cat.m_ptPos = POINT{100, 100};
    cat.m_nState = 60;
    w.TargetInWindow(cat.m_ptPos);
    w.Tick();
    // The bubble's offsets saturate at the largest coordinate; so does its size.
    EXPECT_EQ(cat.m_rectDrawn, (RECT{100 - kMax, 100 - kMax, 100, 100}));
    EXPECT_EQ(cat.m_ptPos, (POINT{100, 100}));
    // The whole screen's worth is masked in, and the tick still ends.
    w.Tick();
    EXPECT_EQ(cat.m_nState, 62);
}

TEST(BadInput, NaNFactorLeavesTheClampOutAndDrawsNothing) {
    World w;
    CCat& cat = *w.cat;
    cat.m_fFactor = kNaN;
    cat.m_ptPos = POINT{630, 100};
    cat.m_nState = 1;
    w.TargetInWindow(POINT{900, 100});
    w.Tick();
    EXPECT_EQ(cat.m_ptPos.x, 642);  // no margin can be computed from NaN
    EXPECT_EQ(cat.m_rectDrawn, (RECT{642, 100, 642, 100}));
}

TEST(BadInput, AbsurdStridesAndPositions) {
    struct Case {
        UINT travel;
        POINT pos;
    };
    for (const Case c :
         {Case{0, {100, 100}}, Case{0xFFFFFFFFu, {100, 100}}, Case{0x80000000u, {kMin, kMax}},
          Case{12, {kMin, kMin}}, Case{12, {kMax, kMax}}, Case{1000000000u, {-1, -1}}}) {
        World w;
        w.cat->m_nTravelDistance = c.travel;
        w.cat->m_ptPos = c.pos;
        w.cat->m_nState = 1;
        Exercise(w, false);
        w.cat->m_ptPos = c.pos;
        Exercise(w, true);
    }
    // The widest stride reaches every target in one step: the cat is near.
    World w;
    CCat& cat = *w.cat;
    cat.m_nTravelDistance = 0xFFFFFFFFu;
    cat.m_ptPos = POINT{kMin, kMin};
    cat.m_nState = 1;
    w.pointer.m_pos = POINT{kMax, kMax};
    w.Tick();
    EXPECT_EQ(cat.m_nState, 3);
}

TEST(BadInput, HugeStrideOvershootsButLandsOnTheSurface) {
    World w;
    CCat& cat = *w.cat;
    cat.m_nTravelDistance = 0x7FFFFFFFu;
    cat.m_ptPos = POINT{100, -100};
    cat.m_nState = 1;
    w.pointer.m_pos = POINT{210, kMax};  // more than the stride below the cat
    w.Tick();
    EXPECT_EQ(cat.m_nState, 2);
    EXPECT_EQ(cat.m_ptPos, (POINT{100, 480 - 32}));
}

TEST(BadInput, StrideOfZeroOnTheTargetAndHugeExtraDelay) {
    // d = 0 with a stride of 0: k is 0 / 0, and the cat must stay put.
    const POINT p = MoveAlong(POINT{5, 5}, ChaseVectorTo(POINT{5, 5}, POINT{5, 5}), 0);
    EXPECT_EQ(p, (POINT{5, 5}));

    World w;
    CCat& cat = *w.cat;
    cat.m_nExtraDelay = 0xFFFFFFFFu;
    cat.m_nState = 30;
    w.draws = {32767};
    w.TargetInWindow(cat.m_ptPos);
    w.Tick();
    EXPECT_EQ(cat.m_nExtraThreshold, std::numeric_limits<int>::max())
        << "a stored delay beyond reach means no yawn, not one at every breath";
    cat.m_nExtraDelay = 100;
    cat.m_nState = 30;
    w.draws = {32767};
    w.Tick();
    EXPECT_EQ(cat.m_nExtraThreshold, 120);
}

}  // namespace
