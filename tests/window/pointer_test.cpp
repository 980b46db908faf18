// The pointer is asked for at every look until its moves are known to be
// heard: only a device move heard between two looks that find the pointer
// moved proves it, and a move that raises no event (a warp, a remote
// desktop, a tool that drives the pointer) undoes the proof.
#include <gtest/gtest.h>

#include "platform/window/pointer.h"
#include "tests/fakes/native_fakes.h"

using platform::window::ToolkitPointer;

namespace {

constexpr std::uint32_t kTickMs = 120;

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::Reset();
        m_pointer.SetMotionListener([this] { ++m_wakes; });
    }
    // One tick: the event loop handles what came, then the tick looks.
    POINT Tick() {
        fakes::Advance(kTickMs);
        return m_pointer.GetCursorPos();
    }
    // Looks until the pointer rests and the watch listens.
    void Rest() {
        for (int i = 0; i < 3; ++i) Tick();
    }
    // A device move the watch hears, and the rest after it.
    void ProveWithDeviceMove(POINT to) {
        Rest();
        fakes::SetPointer(to);
        EXPECT_EQ(Tick(), to);
        Rest();
        ASSERT_TRUE(m_pointer.KnownStill()) << "a heard device move proves the watch";
    }

    ToolkitPointer m_pointer;
    int m_wakes = 0;
};

TEST_F(PointerTest, MovesThatRaiseNoEventAreSeenAtTheNextLookEveryTime) {
    fakes::WarpPointer(POINT{10, 10});
    Rest();
    for (LONG i = 1; i <= 12; ++i) {
        const POINT to{10 + 40 * (i % 2), 10 + i};
        fakes::WarpPointer(to);
        EXPECT_EQ(Tick(), to) << "move " << i;
        for (int rest = 0; rest < 8; ++rest) {
            EXPECT_FALSE(m_pointer.KnownStill()) << "move " << i << ", look " << rest;
            Tick();
        }
    }
    EXPECT_EQ(m_wakes, 0);
}

TEST_F(PointerTest, AStillPointerIsNotAskedOnceADeviceMoveWasHeard) {
    fakes::SetPointer(POINT{10, 10});
    Rest();
    EXPECT_FALSE(m_pointer.KnownStill()) << "nothing heard yet: no proof";
    ProveWithDeviceMove(POINT{200, 100});
    EXPECT_EQ(m_wakes, 1);
    // A still pointer is not asked for, yet looked at once a second: a
    // program may have put it somewhere.
    fakes::WarpPointer(POINT{500, 400});
    EXPECT_EQ(Tick(), (POINT{200, 100}));
    fakes::Advance(1000);
    EXPECT_EQ(m_pointer.GetCursorPos(), (POINT{500, 400}));
    // That move raised no event: until a device move is heard again, every
    // look asks, and the next unheard move is seen at once.
    for (int i = 0; i < 6; ++i) {
        Tick();
        EXPECT_FALSE(m_pointer.KnownStill()) << "look " << i;
    }
    fakes::WarpPointer(POINT{40, 40});
    EXPECT_EQ(Tick(), (POINT{40, 40}));
    ProveWithDeviceMove(POINT{60, 40});
    // A heard move wakes the listener once: a pointer that keeps moving is
    // heard again only after the next look.
    const int wakes = m_wakes;
    fakes::SetPointer(POINT{61, 40});
    fakes::SetPointer(POINT{62, 40});
    fakes::RunPosted();
    EXPECT_EQ(m_wakes, wakes + 1);
    EXPECT_FALSE(m_pointer.KnownStill());
    EXPECT_EQ(Tick(), (POINT{62, 40}));
}

TEST_F(PointerTest, AMoveWhoseEventIsStillQueuedAtTheLookIsNoMiss) {
    ProveWithDeviceMove(POINT{100, 100});
    // The once-a-second look finds a device move whose event the event loop
    // has not handled yet.
    fakes::Advance(1100);
    fakes::SetPointer(POINT{300, 100});
    EXPECT_EQ(m_pointer.GetCursorPos(), (POINT{300, 100}));
    EXPECT_FALSE(m_pointer.KnownStill()) << "moved, and not judged yet";
    Rest();
    EXPECT_TRUE(m_pointer.KnownStill()) << "the late event still proves the watch";
}

}  // namespace
