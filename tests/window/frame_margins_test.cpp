#include "platform/window/frame_margins.h"

#include <gtest/gtest.h>

namespace platform::window {
namespace {

// openbox's decoration (left 1, top 20, right 1, bottom 5 device pixels) at the common scales:
// the logical margins are the ones the toolkit reports around the client,
// so a frame restored with them comes back as stored. Taking the device
// widths as logical ones made the client 12 px shorter at every start at
// scale 2.
TEST(FrameMarginsTest, DeviceMarginsBecomeTheToolkitsLogicalOnes) {
    struct Case {
        double scale;
        FrameMargins logical;
    } cases[] = {
        {1.0, {1, 20, 1, 5}}, {2.0, {1, 10, 1, 3}},  // halves round away from zero
        {1.5, {1, 13, 1, 3}}, {1.25, {1, 16, 1, 4}}, {3.0, {0, 7, 0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogicalFrameMargins({1, 20, 1, 5}, c.scale), c.logical) << "scale " << c.scale;
    // No scale to divide by: the widths stay as they are.
    EXPECT_EQ(LogicalFrameMargins({1, 20, 1, 5}, 0.0), (FrameMargins{1, 20, 1, 5}));
}

TEST(FrameMarginsTest, ClientAndFrameAreEachOthersInverse) {
    const FrameMargins m{1, 10, 1, 3};
    const RECT frame{100, 100, 500, 400};
    const RECT client = ClientFromFrame(frame, m);
    EXPECT_EQ(client, (RECT{101, 110, 499, 397}));
    EXPECT_EQ(FrameFromClient(client, m), frame);
    // Restored and recorded again and again, the frame does not move.
    RECT f = frame;
    for (int i = 0; i < 10; ++i) f = FrameFromClient(ClientFromFrame(f, m), m);
    EXPECT_EQ(f, frame);
}

}  // namespace
}  // namespace platform::window
