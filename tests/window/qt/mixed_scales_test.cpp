// Two screens of different heights at different scales (1920 x 1080 at 1,
// 1280 x 1024 at 2 to its right), simulated offscreen: the desktop surface
// covers both at their own scales, and the cat window on the right screen
// draws its art at 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/window/desktop_surface.h"
#include "platform/window/frame.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/view.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

namespace {

struct MixedScales : ::testing::Test {
    void SetUp() override {
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2);
        ASSERT_EQ(screens[0]->devicePixelRatio(), 1);
        ASSERT_EQ(screens[1]->devicePixelRatio(), 2);
    }
};

}  // namespace

TEST_F(MixedScales, TheDesktopCoversEachMonitorAtItsScale) {
    Desktop desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    Pump(30);
    // Art pixels: the right monitor is 640 x 512 of them.
    const std::vector<RECT> monitors{{0, 0, 1920, 1080}, {1920, 0, 2560, 512}};
    EXPECT_EQ(desktop.GetMonitors(), monitors);
    EXPECT_EQ(surface.Surface().GetWindowRect(), (RECT{0, 0, 2560, 1080}));
    {
        auto dc = surface.Surface().GetWindowDC();
        dc->FillSolidRect(RECT{1900, 5, 1901, 6}, RGB(255, 0, 0));  // left monitor
        dc->FillSolidRect(RECT{1925, 5, 1926, 6}, RGB(0, 255, 0));  // right monitor
    }
    Pump(20);
    // A window on each side of the seam, each on its own monitor: native
    // 1792-1920 at ratio 1, and native 1920-2048 (logical 64 wide) at 2.
    std::vector<QRect> tiles;
    for (QWindow* t : QGuiApplication::topLevelWindows())
        if (t->title() == QStringLiteral("Purrl! desktop") && t->isVisible())
            tiles.push_back(t->geometry());
    std::sort(tiles.begin(), tiles.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    EXPECT_EQ(tiles, (std::vector<QRect>{QRect(1792, 0, 128, 256), QRect(1920, 0, 64, 128)}));
    // Without a compositor the window's shape is the painted pixels: art
    // (1925, 5) is native 1920 + 2 * 5, 2 * 5, a 2 x 2 block.
    QRegion shape;
    for (const RECT& r : surface.Shape())
        shape += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    EXPECT_EQ(shape, QRegion(1900, 5, 1, 1) + QRegion(1930, 10, 2, 2));
    // The pixels the window shows there, across the seam.
    const RECT area{1895, 0, 1935, 15};
    const std::vector<std::uint32_t> picture = surface.Picture(area);
    ASSERT_EQ(picture.size(), 40u * 15u);
    auto at = [&](int x, int y) { return picture[(y - area.top) * 40 + (x - area.left)]; };
    EXPECT_EQ(at(1900, 5), 0xFFFF0000u);
    EXPECT_EQ(at(1901, 5), 0u);
    for (int y = 9; y <= 12; ++y)
        for (int x = 1929; x <= 1932; ++x) {
            const bool inside = x >= 1930 && x <= 1931 && y >= 10 && y <= 11;
            EXPECT_EQ(at(x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
        }
    surface.Hide();
}

TEST_F(MixedScales, TheWindowOnTheScaleTwoMonitorDrawsAtTwo) {
    FrameWnd frame;
    View view;
    frame.SetActiveView(&view);
    ASSERT_TRUE(frame.Create("Purrl!", 95));
    frame.ShowWindow(SW_SHOWNORMAL);
    Pump(20);
    ViewWidget* w = ViewAccess::Widget(view);
    EXPECT_EQ(w->ArtScale(), 1);
    QWidget* top = FrameAccess::Widget(frame);
    top->move(2000, 50);
    Pump(50, [&] { return w->ArtScale() == 2; });
    ASSERT_EQ(top->screen(), QGuiApplication::screens()[1]);
    EXPECT_EQ(w->ArtScale(), 2);
    // Device pixels over 2 are the logical ones at a ratio of 2.
    EXPECT_EQ(view.GetClientRect(), (RECT{0, 0, w->width(), w->height()}));
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(view.GetWindowRect().left, tl.x());
    EXPECT_EQ(view.GetWindowRect().top, tl.y());
}
