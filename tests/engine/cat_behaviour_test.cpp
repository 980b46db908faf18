// The idle cycle: every row of the behaviour table, the choice after a
// breath, the startle, the thresholds of the yawn and the droppings click.
#include <gtest/gtest.h>

#include <optional>

#include "cat_fixture.h"

using namespace cattest;

namespace {

constexpr POINT kCatAt{200, 200};
// Where the "last image" lies before the tick, so that a tick that draws
// nothing can be told from one that draws.
constexpr RECT kLastImage{400, 300, 430, 330};

struct Row {
    int state;
    bool near;
    int sprite;  // 0: nothing drawn
    bool erase;
    std::optional<CatEvent> event;
    int next;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << "state " << r.state << (r.near ? " near" : " far");
}

class BehaviourTable : public ::testing::TestWithParam<Row> {};

TEST_P(BehaviourTable, DrawsErasesRaisesAndMoves) {
    const Row& row = GetParam();
    World w;
    CCat& cat = *w.cat;
    cat.m_nState = row.state;
    cat.m_ptPos = kCatAt;
    cat.m_rectDrawn = kLastImage;
    cat.m_nExtraThreshold = 15;
    cat.m_nBreaths = 7;  // a breath after which the cat simply sleeps on
    w.TargetInWindow(row.near ? kCatAt : POINT{kCatAt.x + 100, kCatAt.y});

    w.Tick();

    EXPECT_EQ(cat.m_nState, row.next);
    EXPECT_EQ(w.catWindow.m_nErases > 0, row.erase);
    const bool drew = cat.m_rectDrawn.right != kLastImage.right;
    EXPECT_EQ(drew ? World::SpriteAt(w.catWindow, cat.m_rectDrawn) : 0, row.sprite);
    if (drew && row.sprite != 156) {
        EXPECT_EQ(cat.m_rectDrawn.left, kCatAt.x);
        EXPECT_EQ(cat.m_rectDrawn.top, kCatAt.y);
    }
    std::vector<int> expected;
    if (row.event) expected.push_back(CFakeCatHost::SoundChoiceFor(*row.event));
    EXPECT_EQ(w.host.m_sounds, expected);
    EXPECT_EQ(cat.m_ptPos, kCatAt) << "the idle cycle never moves the cat";
}

using E = CatEvent;
INSTANTIATE_TEST_SUITE_P(
    Rows, BehaviourTable,
    ::testing::Values(
        // Arrival and the washing before sleep.
        Row{1, true, 153, true, {}, 3}, Row{2, true, 153, true, {}, 3},
        Row{4, true, 162, true, E::Cleaning, 5}, Row{5, true, 153, true, {}, 6},
        Row{6, true, 162, true, {}, 7}, Row{7, true, 154, true, {}, 8},
        // Sleep and breathing.
        Row{10, true, 155, true, {}, 11}, Row{13, true, 154, true, {}, 8},
        // The yawn.
        Row{30, true, 140, true, E::Yawning, 31}, Row{31, true, 139, true, {}, 32},
        Row{35, true, 140, true, {}, 36}, Row{39, true, 154, true, {}, 8},
        // The thought bubble, the droppings.
        Row{60, true, 156, true, E::SleepingLong, 61}, Row{68, true, 154, true, {}, 8},
        Row{80, true, 147, true, E::Droppings, 81}, Row{84, true, 148, true, {}, 85},
        Row{88, true, 149, true, {}, 89}, Row{92, true, 150, true, {}, 93},
        Row{96, true, 151, true, {}, 97}, Row{104, true, 152, true, {}, 105},
        Row{112, true, 154, true, {}, 8},
        // States without a row count up; up to state 2 the tick erases first.
        Row{0, true, 0, true, {}, 1}, Row{-3, true, 0, true, {}, -2}, Row{3, true, 0, false, {}, 4},
        Row{8, true, 0, false, {}, 9}, Row{11, true, 0, false, {}, 12},
        Row{32, true, 0, false, {}, 33}, Row{61, true, 0, false, {}, 62},
        Row{81, true, 0, false, {}, 82}, Row{111, true, 0, false, {}, 112},
        // Startled: four ticks whatever the pointer does, then the chase.
        Row{50, true, 0, false, {}, 51}, Row{50, false, 0, false, {}, 51},
        Row{52, false, 0, false, {}, 53}, Row{53, true, 0, true, {}, 1},
        Row{53, false, 0, true, {}, 1}, Row{0, false, 0, true, {}, 1},
        // Far from any idle state: the startle.
        Row{3, false, 130, true, E::WakeUp, 50}, Row{8, false, 130, true, E::WakeUp, 50},
        Row{13, false, 130, true, E::WakeUp, 50}, Row{49, false, 130, true, E::WakeUp, 50},
        Row{54, false, 130, true, E::WakeUp, 50}, Row{60, false, 130, true, E::WakeUp, 50},
        Row{80, false, 130, true, E::WakeUp, 50}, Row{112, false, 130, true, E::WakeUp, 50}));

TEST(Behaviour, BubbleIsDrawnAboveAndLeftAndThePositionReturns) {
    struct Case {
        float factor;
        LONG dx, dy;
    };
    for (const Case c : {Case{1.0f, 32, 72}, Case{15 * 0.1f, 48, 108}, Case{13 * 0.1f, 41, 93}}) {
        World w;
        CCat& cat = *w.cat;
        cat.m_fFactor = c.factor;
        cat.m_nState = 60;
        cat.m_ptPos = POINT{300, 300};
        w.TargetInWindow(cat.m_ptPos);
        w.Tick();
        EXPECT_EQ(cat.m_rectDrawn.left, 300 - c.dx) << c.factor;
        EXPECT_EQ(cat.m_rectDrawn.top, 300 - c.dy) << c.factor;
        EXPECT_EQ(cat.m_ptPos, (POINT{300, 300}));
    }
}

TEST(Behaviour, ChoiceAfterABreath) {
    // Judged after image 154 is drawn, in order: yawn, bubble, droppings.
    struct Case {
        int sinceExtra, threshold, breaths, next;
    };
    for (const Case c : {Case{16, 15, 7, 30}, Case{15, 15, 7, 8}, Case{0, 15, 30, 60},
                         Case{0, 15, 50, 80}, Case{0, 15, 150, 60}, Case{0, 15, 100, 80},
                         Case{0, 15, 90, 60}, Case{16, 15, 150, 30}, Case{16, 15, 50, 30}}) {
        World w;
        CCat& cat = *w.cat;
        cat.m_nState = 13;
        cat.m_nBreathsSinceExtra = c.sinceExtra;
        cat.m_nExtraThreshold = c.threshold;
        cat.m_nBreaths = c.breaths;
        w.TargetInWindow(cat.m_ptPos);
        w.Tick();
        EXPECT_EQ(cat.m_nState, c.next) << c.sinceExtra << " " << c.breaths;
        // Neither counter is reset by the choice.
        EXPECT_EQ(cat.m_nBreaths, c.breaths);
        EXPECT_EQ(cat.m_nBreathsSinceExtra, c.sinceExtra);
    }
}

TEST(Behaviour, CountersOfFallingAsleepBreathingAndYawning) {
    World w;
    CCat& cat = *w.cat;
    w.TargetInWindow(cat.m_ptPos);
    cat.m_nBreathsSinceExtra = 9;
    cat.m_nBreaths = 44;
    cat.m_nState = 6;
    w.Tick();
    EXPECT_EQ(cat.m_nBreathsSinceExtra, 0);
    EXPECT_EQ(cat.m_nBreaths, 44);
    cat.m_nBreathsSinceExtra = 9;
    w.Tick();  // 7: falls asleep
    EXPECT_EQ(cat.m_nBreathsSinceExtra, 0);
    EXPECT_EQ(cat.m_nBreaths, 1);
    cat.m_nState = 10;
    w.Tick();
    EXPECT_EQ(cat.m_nBreathsSinceExtra, 1);
    EXPECT_EQ(cat.m_nBreaths, 2);

    // The yawn draws its new threshold with the ExtraDelay of the moment.
    cat.m_nExtraDelay = 40;
    cat.m_nBreathsSinceExtra = 25;
    cat.m_nState = 30;
    w.draws = {32767};
    w.Tick();
    EXPECT_EQ(cat.m_nBreathsSinceExtra, 0);
    EXPECT_EQ(cat.m_nExtraThreshold, 60);
    w.draws = {16383};  // 16383 * 20 / 32767 = 9, integer division
    cat.m_nState = 30;
    w.Tick();
    EXPECT_EQ(cat.m_nExtraThreshold, 49);
}

TEST(Behaviour, FirstThresholdUsesTheDefaultExtraDelay) {
    World w;
    for (const int r : {0, 16383, 32767}) {
        CCat cat(w.host, [r] { return r; });
        EXPECT_EQ(cat.m_nExtraThreshold, 10 + (r * 20) / 32767);
        cat.m_nExtraDelay = 90;  // stored when this cat goes
    }
    {
        CCat cat(w.host, [] { return 32767; });
        EXPECT_EQ(cat.m_nExtraDelay, 90u) << "the stored ExtraDelay was read";
        EXPECT_EQ(cat.m_nExtraThreshold, 30) << "but the first threshold was drawn before";
    }
    // A changed ExtraDelay leaves the threshold in force until the next yawn.
    CCat& cat = *w.cat;
    const int before = cat.m_nExtraThreshold;
    cat.m_nExtraDelay = 90;
    cat.m_nState = 8;
    w.TargetInWindow(cat.m_ptPos);
    for (int i = 0; i < 12; ++i) w.Tick();
    EXPECT_EQ(cat.m_nExtraThreshold, before);
}

TEST(Behaviour, StartValues) {
    World w;
    w.host.m_nPlatform = 1;  // nothing stored: the registry keeps the start values
    CCat cat(w.host);
    EXPECT_EQ(cat.m_nState, 0);
    EXPECT_EQ(cat.m_bTracking, FALSE);
    EXPECT_EQ(cat.m_ptPos, (POINT{0, 0}));
    EXPECT_EQ(cat.m_rectDrawn, (RECT{0, 0, 0, 0}));
    EXPECT_EQ(cat.m_nBreaths, 0);
    EXPECT_EQ(cat.m_nBreathsSinceExtra, 0);
    EXPECT_EQ(cat.m_nTravelDistance, 12u);
    EXPECT_EQ(cat.m_nUpdateFrequency, 120u);
    EXPECT_EQ(cat.m_fFactor, 1.0f);
    EXPECT_EQ(cat.m_crColor, 0x00800000u);
    EXPECT_EQ(cat.m_nPlatform, 1);
    w.host.m_nPlatform = 32;
    EXPECT_EQ(CCat(w.host).m_nPlatform, 32) << "a copy taken at construction";
    EXPECT_EQ(cat.m_nPlatform, 1);
    EXPECT_GE(cat.m_nExtraThreshold, 10);
    EXPECT_LE(cat.m_nExtraThreshold, 30);
}

TEST(Behaviour, GeneratorYieldsFifteenBits) {
    CCatRandom a, b;
    a.Seed(1234);
    b.Seed(1234);
    bool varied = false;
    int first = a.Rand();
    EXPECT_EQ(first, b.Rand());
    for (int i = 0; i < 1000; ++i) {
        const int r = a.Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        varied |= r != first;
    }
    EXPECT_TRUE(varied);
}

TEST(Behaviour, ClickStartsDroppingsNearOrStartlesFar) {
    {
        World w;
        CCat& cat = *w.cat;
        cat.m_ptPos = kCatAt;
        cat.m_nState = 9;
        w.TargetInWindow(kCatAt);
        cat.StartDroppings();
        EXPECT_EQ(cat.m_nState, 80);
        w.Tick();
        EXPECT_EQ(cat.m_nState, 81);
        EXPECT_EQ(w.host.m_sounds,
                  std::vector<int>{CFakeCatHost::SoundChoiceFor(CatEvent::Droppings)});
    }
    {
        World w;
        CCat& cat = *w.cat;
        cat.m_ptPos = kCatAt;
        cat.m_nState = 2;  // even a running cat, clicked at, is startled when far
        w.TargetInWindow(POINT{kCatAt.x + 13, kCatAt.y});
        cat.StartDroppings();
        w.Tick();
        EXPECT_EQ(cat.m_nState, 50);
        EXPECT_EQ(w.host.m_sounds,
                  std::vector<int>{CFakeCatHost::SoundChoiceFor(CatEvent::WakeUp)});
    }
}

TEST(Behaviour, RestingPointerGivesTheWholeCycle) {
    // From a fresh cat with the pointer on it: arrival, washing, sleep; the
    // 30th breath shows the bubble, the 50th makes droppings, and a yawn
    // comes once more than the threshold's breaths have passed.
    World w;
    CCat& cat = *w.cat;
    cat.m_nExtraThreshold = 200;  // no yawn in this run
    w.TargetInWindow(cat.m_ptPos);
    std::vector<int> states;
    for (int i = 0; i < 6 * 60 + 40; ++i) {
        w.Tick();
        states.push_back(cat.m_nState);
    }
    const std::vector<int> start(states.begin(), states.begin() + 9);
    EXPECT_EQ(start, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(w.host.m_sounds,
              (std::vector<int>{CFakeCatHost::SoundChoiceFor(CatEvent::Cleaning),
                                CFakeCatHost::SoundChoiceFor(CatEvent::SleepingLong),
                                CFakeCatHost::SoundChoiceFor(CatEvent::Droppings)}));
    EXPECT_EQ(cat.m_nBreaths, 60);
    EXPECT_EQ(cat.m_ptPos, (POINT{0, 0}));
}

}  // namespace
