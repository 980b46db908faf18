// Art pixels: the whole scale of the art, and the mapping between native,
// logical and art pixels on one monitor and across monitors of different
// scales, as the pointer, the cat window and the desktop surface use it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/window/qt/art/art_scale.h"

using namespace platform::window::art;

TEST(ArtScale, NearestWholeScaleHalvesUpNeverBelowOne) {
    const struct {
        qreal dpr;
        int scale;
    } cases[] = {{0.5, 1}, {1, 1}, {1.25, 1}, {1.49, 1}, {1.5, 2}, {1.75, 2}, {2, 2},
                 {2.5, 3}, {3, 3}, {0, 1},    {-2, 1},   {NAN, 1}, {1e9, 64}};
    for (const auto& c : cases) EXPECT_EQ(WholeScale(c.dpr), c.scale) << c.dpr;
}

TEST(ArtScale, OneMonitorAtEachScale) {
    const struct {
        qreal dpr;
        QRect logical, art;
        QPointF pointer;  // logical
        QPoint pointerArt;
    } cases[] = {
        {1, QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), {640, 360}, {640, 360}},
        {1.5, QRect(0, 0, 1280, 720), QRect(0, 0, 960, 540), {640, 360}, {480, 270}},
        {2, QRect(0, 0, 960, 540), QRect(0, 0, 960, 540), {640, 360}, {640, 360}},
        // The last native pixel of a monitor whose width the scale does not divide.
        {1.5, QRect(0, 0, 1280, 720), QRect(0, 0, 960, 540), {1279.5, 719.5}, {959, 539}},
    };
    for (const auto& c : cases) {
        const MonitorScale m = MonitorScale::Make(QPoint(0, 0), QSize(1920, 1080), c.dpr);
        EXPECT_EQ(m.Logical(), c.logical) << c.dpr;
        EXPECT_EQ(m.Art(), c.art) << c.dpr;
        EXPECT_EQ(m.LogicalToArt(c.pointer), c.pointerArt) << c.dpr;
        // Back to where the art pixel's block begins.
        const QPointF back = m.ArtToLogical(c.pointerArt);
        EXPECT_LE(std::abs(back.x() - c.pointer.x()), m.scale / m.dpr) << c.dpr;
        EXPECT_EQ(m.ArtToNative(c.pointerArt), c.pointerArt * m.scale) << c.dpr;
    }
    // A monitor the scale does not divide keeps its partly shown last pixel.
    EXPECT_EQ(MonitorScale::Make(QPoint(0, 0), QSize(1281, 1025), 2).Art(), QRect(0, 0, 641, 513));
}

namespace {

// 1920 x 1080 at scale 1 with 1280 x 1024 at scale 2 to its right.
std::vector<MonitorScale> OnePlusTwo() {
    return {MonitorScale::Make(QPoint(0, 0), QSize(1920, 1080), 1),
            MonitorScale::Make(QPoint(1920, 0), QSize(1280, 1024), 2)};
}

}  // namespace

TEST(ArtScale, TwoMonitorsOfDifferentScalesSideBySide) {
    const std::vector<MonitorScale> ms = OnePlusTwo();
    EXPECT_EQ(ms[0].Art(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(ms[1].Art(), QRect(1920, 0, 640, 512));
    EXPECT_EQ(ms[1].Logical(), QRect(1920, 0, 640, 512));
    const struct {
        QPointF logical;
        int monitor;
        QPoint art;
    } cases[] = {
        {{100, 100}, 0, {100, 100}},
        {{1919, 1079}, 0, {1919, 1079}},
        {{1920, 0}, 1, {1920, 0}},
        {{2000, 100}, 1, {2000, 100}},
        {{2559, 511}, 1, {2559, 511}},
        // Where no monitor shows anything: the nearest one holds it.
        {{2300, 600}, 1, {2300, 600}},
        {{1950, 1070}, 0, {1950, 1070}},
    };
    for (const auto& c : cases) {
        const MonitorScale* m = AtLogical(ms, c.logical);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m - ms.data(), c.monitor) << c.logical.x() << "," << c.logical.y();
        EXPECT_EQ(m->LogicalToArt(c.logical), c.art) << c.logical.x() << "," << c.logical.y();
    }
    EXPECT_EQ(AtArt(ms, QPoint(2000, 100)), &ms[1]);
    EXPECT_EQ(AtArt(ms, QPoint(1900, 100)), &ms[0]);
    EXPECT_EQ(AtNative(ms, QPoint(3000, 1000)), &ms[1]);
    EXPECT_EQ(AtLogical({}, QPointF(1, 1)), nullptr);
}

// A monitor of a higher scale left of or above another has a smaller art
// than native size: the other moves up to it in art pixels, so that the two
// still touch (the cat walks across) and a point just over the seam on
// screen is just over it in art pixels.
TEST(ArtScale, MonitorsThatTouchOnScreenTouchInArtPixels) {
    const auto make = [](int x, int y, int w, int h, qreal dpr) {
        return MonitorScale::Make(QPoint(x, y), QSize(w, h), dpr);
    };
    const struct {
        const char* what;
        std::vector<MonitorScale> monitors;
        std::vector<QRect> art;
    } cases[] = {
        {"2 left of 1",
         {make(0, 0, 1920, 1080, 2), make(1920, 0, 1280, 1024, 1)},
         {QRect(0, 0, 960, 540), QRect(960, 0, 1280, 1024)}},
        {"1 left of 2: as the toolkit has it",
         {make(0, 0, 1920, 1080, 1), make(1920, 0, 1280, 1024, 2)},
         {QRect(0, 0, 1920, 1080), QRect(1920, 0, 640, 512)}},
        {"2 above 1, listed second",
         {make(0, 2160, 1920, 1080, 1), make(0, 0, 3840, 2160, 2)},
         {QRect(0, 1080, 1920, 1080), QRect(0, 0, 1920, 1080)}},
        {"three in a row at 2, 1.5, 1",
         {make(0, 0, 2560, 1440, 2), make(2560, 0, 1920, 1080, 1.5), make(4480, 0, 1280, 1024, 1)},
         {QRect(0, 0, 1280, 720), QRect(1280, 0, 960, 540), QRect(2240, 0, 1280, 1024)}},
        {"a native gap of 100 stays 100",
         {make(0, 0, 1920, 1080, 2), make(2020, 0, 1280, 1024, 1)},
         {QRect(0, 0, 960, 540), QRect(1060, 0, 1280, 1024)}},
        {"one at 2 alone", {make(0, 0, 3840, 2160, 2)}, {QRect(0, 0, 1920, 1080)}},
    };
    for (auto c : cases) {
        LayOut(c.monitors);
        for (std::size_t i = 0; i < c.art.size(); ++i)
            EXPECT_EQ(c.monitors[i].Art(), c.art[i]) << c.what << ", monitor " << i;
    }
    // Across the seam of "2 left of 1": native 1918 is art 959, 1920 is 960.
    std::vector<MonitorScale> ms{make(0, 0, 1920, 1080, 2), make(1920, 0, 1280, 1024, 1)};
    LayOut(ms);
    EXPECT_EQ(AtLogical(ms, QPointF(959, 10))->LogicalToArt(QPointF(959, 10)), QPoint(959, 10));
    EXPECT_EQ(AtLogical(ms, QPointF(1920, 10))->LogicalToArt(QPointF(1920, 10)), QPoint(960, 10));
    EXPECT_EQ(AtArt(ms, QPoint(1000, 10))->ArtToLogical(QPoint(1000, 10)), QPointF(1960, 10));
    const SurfaceMap map = SurfaceMap::Over(ms, 2);
    EXPECT_EQ(map.ArtBounds(), QRect(0, 0, 2240, 1024));
    EXPECT_EQ(map.DeviceFromStore(QRect(959, 0, 2, 1)),
              QRegion(1918, 0, 2, 2) + QRegion(1920, 0, 1, 1));
}

TEST(ArtScale, SurfaceShowsEachMonitorsPartAtItsScale) {
    const SurfaceMap map = SurfaceMap::Over(OnePlusTwo(), 1);
    EXPECT_EQ(map.ArtBounds(), QRect(0, 0, 2560, 1080));
    EXPECT_EQ(map.NativeBounds(), QRect(0, 0, 3200, 1080));

    // A store rectangle across the seam: each part on its own monitor.
    const QRegion device = map.DeviceFromStore(QRect(1915, 10, 10, 4));
    EXPECT_EQ(device, QRegion(1915, 10, 5, 4) + QRegion(1920, 20, 10, 8));
    // Below the right monitor's art no monitor shows the store.
    EXPECT_TRUE(map.DeviceFromStore(QRect(2000, 600, 10, 10)).isEmpty());

    const auto pieces = map.Pieces(QRect(1900, 0, 60, 41));
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].store, QRect(1900, 0, 20, 41));
    EXPECT_EQ(pieces[0].target, QRect(1900, 0, 20, 41));
    EXPECT_EQ(pieces[0].scale, 1);
    // 40 x 41 device pixels on the right are touched by 20 x 21 art pixels.
    EXPECT_EQ(pieces[1].store, QRect(1920, 0, 20, 21));
    EXPECT_EQ(pieces[1].target, QRect(1920, 0, 40, 42));
    EXPECT_EQ(pieces[1].clip, QRect(1920, 0, 40, 41));
    EXPECT_EQ(pieces[1].scale, 2);
}

TEST(ArtScale, SurfaceOnOneMonitorAtAFractionalRatio) {
    SurfaceMap map =
        SurfaceMap::Over({MonitorScale::Make(QPoint(0, 0), QSize(1920, 1080), 1.5)}, 1.5);
    EXPECT_EQ(map.ArtBounds(), QRect(0, 0, 960, 540));
    // Art pixel (5, 5) is device pixels 10, 11, which the window's logical
    // pixels 6 and 7 cover.
    EXPECT_EQ(map.DeviceFromStore(QRect(5, 5, 1, 1)), QRegion(10, 10, 2, 2));
    EXPECT_EQ(map.LogicalFromDevice(QRegion(10, 10, 2, 2)), QRegion(6, 6, 2, 2));
    const auto pieces = map.Pieces(QRect(11, 11, 3, 1));
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0].store, QRect(5, 5, 2, 1));
    EXPECT_EQ(pieces[0].target, QRect(10, 10, 4, 2));
}

// What the desktop surface sends for a store rectangle: per monitor its
// part and the device pixels of that part's blocks, never past the monitor.
TEST(ArtScale, AStoreRectangleShowsAsBlocksOnEachMonitor) {
    const SurfaceMap mixed = SurfaceMap::Over(OnePlusTwo(), 1);
    const auto across = mixed.Shown(QRect(1915, 10, 10, 4));
    ASSERT_EQ(across.size(), 2);
    EXPECT_EQ(across[0].store, QRect(1915, 10, 5, 4));
    EXPECT_EQ(across[0].clip, QRect(1915, 10, 5, 4));
    EXPECT_EQ(across[1].store, QRect(1920, 10, 5, 4));
    EXPECT_EQ(across[1].clip, QRect(1920, 20, 10, 8));
    EXPECT_EQ(across[1].Device(QRect(1922, 11, 1, 1)), QRect(1924, 22, 2, 2));
    EXPECT_EQ(across[1].StoreAt(QPoint(1925, 23)), QPoint(1922, 11));
    // Below the right monitor's art nothing shows it.
    EXPECT_TRUE(mixed.Shown(QRect(2000, 600, 10, 10)).isEmpty());

    // An odd native size at 2: the last art pixel's block is cut at the edge.
    const SurfaceMap odd =
        SurfaceMap::Over({MonitorScale::Make(QPoint(0, 0), QSize(1921, 1081), 2)}, 2);
    const auto corner = odd.Shown(QRect(959, 539, 2, 2));
    ASSERT_EQ(corner.size(), 1);
    EXPECT_EQ(corner[0].target, QRect(1918, 1078, 4, 4));
    EXPECT_EQ(corner[0].clip, QRect(1918, 1078, 3, 3));

    // At scale 1 everywhere: the rectangle as it is, also where no monitor is.
    const SurfaceMap plain =
        SurfaceMap::Over({MonitorScale::Make(QPoint(0, 0), QSize(1920, 1080), 1),
                          MonitorScale::Make(QPoint(1920, 0), QSize(1280, 1024), 1)},
                         1);
    const auto gap = plain.Shown(QRect(2000, 1030, 8, 8));
    ASSERT_EQ(gap.size(), 1);
    EXPECT_EQ(gap[0].clip, QRect(2000, 1030, 8, 8));
    EXPECT_EQ(gap[0].scale, 1);
}

TEST(ArtScale, ScaledOutCoversEveryTouchedPixel) {
    EXPECT_EQ(ScaledOut(QRect(1, 1, 2, 2), 1.5), QRect(1, 1, 4, 4));  // 1.5 .. 4.5
    EXPECT_EQ(ScaledOut(QRect(2, 2, 2, 2), 1.5), QRect(3, 3, 3, 3));  // 3 .. 6
    EXPECT_EQ(ScaledOut(QRect(4, 6, 2, 2), 0.5), QRect(2, 3, 1, 1));
    EXPECT_TRUE(ScaledOut(QRect(), 2).isEmpty());
}
