// The window layer on two screens of different heights (1920 x 1080 with
// 1280 x 1024 to its right), simulated by the offscreen platform: stored
// placements from monitors that have gone, and the monitors the desktop
// hands to the cat.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/window/desktop_surface.h"
#include "platform/window/frame.h"
#include "platform/window/qt/qt_widgets.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

namespace {

class PlainFrame : public FrameWnd {
protected:
    int OnCreate() override { return 0; }
};

struct ScreensCheck : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with the two-screen configuration";
    }
};

}  // namespace

TEST_F(ScreensCheck, PlacementFromAGoneMonitorComesBackWhole) {
    const struct {
        RECT stored;
        QRect expected;  // frame rectangle
    } cases[] = {
        // Mostly right of the right screen: a 120 px strip was showing.
        {{3080, 100, 3880, 700}, QRect(2400, 100, 800, 600)},
        // Mostly below the left screen, its title bar on it.
        {{200, 1000, 1000, 1600}, QRect(200, 480, 800, 600)},
        // Its title bar above every screen.
        {{100, -500, 900, 100}, QRect(100, 0, 800, 600)},
        // Too big for the screen it comes back to: held to it.
        {{3000, 0, 4900, 1000}, QRect(1920, 0, 1280, 1000)},
        // Below the right screen, where no screen shows anything.
        {{2200, 1030, 2800, 1400}, QRect(0, 0, 600, 370)},
        // Wholly on a present screen, and across both: left as stored.
        {{2000, 100, 2800, 700}, QRect(2000, 100, 800, 600)},
        {{1500, 200, 2300, 800}, QRect(1500, 200, 800, 600)},
        // Hanging over an edge by the user's choice, well shown: kept.
        {{2700, 300, 3500, 900}, QRect(2700, 300, 800, 600)},
    };
    for (const auto& c : cases) {
        PlainFrame f;
        ASSERT_TRUE(f.Create("x", 95));
        WINDOWPLACEMENT wp;
        wp.showCmd = SW_SHOWNORMAL;
        wp.rcNormalPosition = c.stored;
        ASSERT_TRUE(f.SetWindowPlacement(&wp));
        Pump(30);
        const QRect now = FrameAccess::Widget(f)->frameGeometry();
        EXPECT_EQ(now, c.expected) << c.stored.left << "," << c.stored.top;
    }
}

TEST_F(ScreensCheck, DesktopHandsTheCatEveryMonitor) {
    Desktop desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    Pump(30);
    const std::vector<RECT> expected{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    EXPECT_EQ(desktop.GetMonitors(), expected);
    EXPECT_EQ(surface.Surface().GetWindowRect(), (RECT{0, 0, 3200, 1080}));
    surface.Hide();
}
