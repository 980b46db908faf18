// The cat window on screen: presenting the backing store, geometry, the mouse
// buttons, timers and a crisp picture on high-density screens.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/window/frame.h"
#include "platform/window/pointer.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/view.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

namespace {

// Puts a frame with a recording view on screen and checks the traffic between the view and its
// widget in both directions. Drawing goes through a client DC into the backing store, which the
// widget then paints; mouse events and timer ticks come back to the view's handlers, which log
// them. The fixture gives each test a new frame and view, sets the view before the frame is
// created, and pumps after showing it so that the first erase is done. Some checks read the store
// itself and others an image of the widget, which tells drawing errors from presenting errors.
class CatView : public View {
public:
    CatView() : View("CatView") { m_crBackground = RGB(0xC0, 0xC0, 0xC0); }
    std::vector<std::pair<char, POINT>> clicks;
    std::vector<UINT> timers;
    int erases = 0;

protected:
    BOOL OnEraseBkgnd(gdi::DC* dc) override {
        // Counted first, then passed on to the base class, so the tests still see the real erase.
        ++erases;
        return View::OnEraseBkgnd(dc);
    }
    void OnLButtonDown(UINT flags, POINT pt) override {
        EXPECT_TRUE(flags & MK_LBUTTON);
        clicks.push_back({'L', pt});
    }
    void OnRButtonDown(UINT flags, POINT pt) override {
        EXPECT_TRUE(flags & MK_RBUTTON);
        clicks.push_back({'R', pt});
    }
    void OnTimer(UINT id) override { timers.push_back(id); }
};

struct ViewFixture : ::testing::Test {
    FrameWnd frame;
    CatView view;
    void SetUp() override {
        frame.SetActiveView(&view);
        ASSERT_TRUE(frame.Create("Purrl!", 95));
        frame.ShowWindow(SW_SHOWNORMAL);
        Pump(20);
    }
    QWidget* Widget() { return ViewAccess::Widget(view); }
};

}  // namespace

TEST_F(ViewFixture, GeometryFollowsTheWidgetInScreenCoordinates) {
    QWidget* w = Widget();
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    const RECT client = view.GetClientRect();
    EXPECT_EQ(client.right, w->width());
    EXPECT_EQ(client.bottom, w->height());
    POINT p{tl.x() + 5, tl.y() + 7};
    view.ScreenToClient(&p);
    EXPECT_EQ(p, (POINT{5, 7}));
    EXPECT_EQ(view.BackingStore().Width(), w->width());
    // Shown: painted once with its background.
    EXPECT_GE(view.erases, 1);
    EXPECT_EQ(view.BackingStore().GetPixel(3, 3), RGB(0xC0, 0xC0, 0xC0));

    // SWP_NOMOVE makes the two zeros meaningless; only the size changes.
    frame.SetWindowPos(HWND_TOP, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
    // The widths can agree before the resize as well, so the wait also asks for a width of at most
    // 300.
    Pump(50, [&] { return view.GetClientRect().right == w->width() && w->width() <= 300; });
    EXPECT_EQ(view.GetClientRect().right, w->width());
    EXPECT_EQ(view.GetClientRect().bottom, w->height());
    // The far corner shows that the background reaches the last pixel of the resized store.
    EXPECT_EQ(view.BackingStore().GetPixel(w->width() - 1, w->height() - 1), RGB(0xC0, 0xC0, 0xC0));
}

TEST_F(ViewFixture, PresentsTheBackingStore) {
    {
        auto dc = view.GetClientDC();
        // Right and bottom are exclusive: the red covers 10 to 19, so (15, 15) is inside it and
        // (25, 25) is outside.
        dc->FillSolidRect(RECT{10, 10, 20, 20}, RGB(255, 0, 0));
    }
    QImage shot = Widget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(25, 25), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(ViewFixture, ShowingAgainRepaintsTheStaleStore) {
    {
        auto dc = view.GetClientDC();
        dc->FillSolidRect(RECT{10, 10, 20, 20}, RGB(255, 0, 0));
    }
    frame.ShowWindow(SW_HIDE);
    Pump(10);
    frame.ShowWindow(SW_SHOWNORMAL);
    Pump(10);
    // The red is gone: what was drawn before hiding does not survive, and the view starts again
    // from its background.
    EXPECT_EQ(view.BackingStore().GetPixel(15, 15), RGB(0xC0, 0xC0, 0xC0));
}

TEST_F(ViewFixture, MouseButtonsArriveWithTheClientPoint) {
    QWidget* w = Widget();
    auto press = [&](Qt::MouseButton b, QPointF at, QEvent::Type type = QEvent::MouseButtonPress) {
        // The button is passed both as the one that changed and as the one held, which the
        // handlers check in their flags. sendEvent delivers at once, so no pumping is needed.
        QMouseEvent e(type, at, w->mapToGlobal(at), b, b, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    press(Qt::LeftButton, QPointF(12.7, 30.2));
    press(Qt::RightButton, QPointF(40, 41));
    press(Qt::MiddleButton, QPointF(1, 1));
    // The second press of a double click is no new click.
    press(Qt::LeftButton, QPointF(3, 3), QEvent::MouseButtonDblClick);
    // Four events were sent; the middle button and the double click leave no entry.
    ASSERT_EQ(view.clicks.size(), 2u);
    EXPECT_EQ(view.clicks[0].first, 'L');
    // The fraction is cut off, not rounded: 12.7 becomes 12, where rounding would give 13.
    EXPECT_EQ(view.clicks[0].second, (POINT{12, 30}));
    EXPECT_EQ(view.clicks[1].first, 'R');
    EXPECT_EQ(view.clicks[1].second, (POINT{40, 41}));
}

TEST_F(ViewFixture, WindowTimerReachesOnTimer) {
    EXPECT_EQ(view.SetTimer(99, 10), 99u);
    Pump(2000, [&] { return view.timers.size() >= 2; });
    ASSERT_GE(view.timers.size(), 2u);
    EXPECT_EQ(view.timers[0], 99u);
    EXPECT_TRUE(view.KillTimer(99));
    EXPECT_FALSE(view.KillTimer(99));
}

// A device pixel ratio of 2 shows each store pixel as a sharp 2 x 2 block.
TEST_F(ViewFixture, HighDensityIsNearestNeighbour) {
    {
        auto dc = view.GetClientDC();
        dc->FillSolidRect(RECT{0, 0, 40, 40}, RGB(0, 0, 0));
        dc->FillSolidRect(RECT{10, 10, 11, 11}, RGB(255, 255, 255));
    }
    QWidget* w = Widget();
    QImage target(w->width() * 2, w->height() * 2, QImage::Format_RGB32);
    target.setDevicePixelRatio(2.0);
    // Blue is neither of the colours drawn, so a pixel the widget failed to paint would show up.
    target.fill(Qt::blue);
    w->render(&target);
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    // At ratio 2, store pixel 10 covers device pixels 20 and 21. The range 18 to 23 adds two
    // pixels on each side, where smoothing would leave grey.
    for (int y = 18; y < 24; ++y)
        for (int x = 18; x < 24; ++x) {
            const bool inside = x >= 20 && x < 22 && y >= 20 && y < 22;
            EXPECT_EQ(target.pixel(x, y), inside ? white : black) << x << "," << y;
        }
}

// A window buffer with alpha (every buffer on Wayland) gets opaque pixels of
// the store's colours, not the store's zero top byte: alpha 0 with colour in
// it is what a compositor shows washed out.
TEST_F(ViewFixture, PresentsOpaquePixelsOnABufferWithAlpha) {
    {
        auto dc = view.GetClientDC();
        dc->FillSolidRect(RECT{0, 0, 40, 40}, RGB(0xC0, 0xC0, 0xC0));
        dc->FillSolidRect(RECT{10, 10, 20, 20}, RGB(0x12, 0x34, 0x56));
    }
    QWidget* w = Widget();
    QImage target(w->width(), w->height(), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the toolkit from filling the background
    // first, so the alpha found below comes from the view's own painting.
    w->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(target.pixel(5, 5), qRgba(0xC0, 0xC0, 0xC0, 0xFF));
    EXPECT_EQ(target.pixel(15, 15), qRgba(0x12, 0x34, 0x56, 0xFF));
    EXPECT_EQ(target.pixel(39, 39), qRgba(0xC0, 0xC0, 0xC0, 0xFF));
}

TEST(Pointer, ReadsTheToolkitsCursor) {
    QCursor::setPos(123, 45);  // offscreen: the position is what was set
    EXPECT_EQ(ToolkitPointer().GetCursorPos(), (POINT{123, 45}));
    Desktop desktop;
    ToolkitPointer pointer;
    // From here the desktop asks this pointer, so both routes must give the same point.
    desktop.SetPointer(&pointer);
    POINT p;
    EXPECT_TRUE(desktop.GetCursorPos(&p));
    EXPECT_EQ(p, (POINT{123, 45}));
}
