// The cat window on a real X server (run by tests/e2e/view_x11_e2e.sh): the
// pixels the X server holds are the store's, also after an exposure; pointer
// motion over the view reaches nobody while clicks and double clicks arrive
// as before.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QWindow>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/window/frame.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/view.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

namespace {

class CatView : public View {
public:
    CatView() : View("CatView") { m_crBackground = RGB(0x30, 0x60, 0x90); }
    std::vector<std::pair<char, POINT>> clicks;

protected:
    void OnLButtonDown(UINT, POINT pt) override { clicks.push_back({'L', pt}); }
    void OnRButtonDown(UINT, POINT pt) override { clicks.push_back({'R', pt}); }
};

// Counts the pointer motion the toolkit delivers to each widget.
struct MotionCounter : QObject {
    std::map<QObject*, int> moves;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseMove) ++moves[o];
        return false;
    }
};

// A connection of the test's own, as another client of the desktop.
struct Client {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ~Client() { xcb_disconnect(c); }
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
    void Warp(QPoint p) {
        xcb_warp_pointer(c, XCB_NONE, Root(), 0, 0, 0, 0, static_cast<int16_t>(p.x()),
                         static_cast<int16_t>(p.y()));
        Sync();
    }
    void Sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    // The window's pixels as the X server holds them, 0x00RRGGBB.
    std::vector<uint32_t> Pixels(WId w, int width, int height) {
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(w), 0, 0,
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
            nullptr);
        std::vector<uint32_t> out;
        if (!r) return out;
        const auto* p = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
        out.assign(p, p + static_cast<std::size_t>(width) * height);
        for (uint32_t& v : out) v &= 0xffffff;
        std::free(r);
        return out;
    }
};

struct ViewX11 : ::testing::Test {
    FrameWnd frame;
    CatView view;
    Client x;
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
        ASSERT_TRUE(x.c && !xcb_connection_has_error(x.c));
        frame.SetActiveView(&view);
        ASSERT_TRUE(frame.Create("Purrl!", 95));
        frame.SetWindowPos(HWND_TOP, 100, 100, 320, 240, SWP_NOZORDER);
        frame.ShowWindow(SW_SHOWNORMAL);
        Pump(3000, [&] { return Widget()->isVisible() && view.BackingStore().Width() > 100; });
        Pump(300);
    }
    QWidget* Widget() { return ViewAccess::Widget(view); }
    QPoint Global(QPoint p) { return Widget()->mapToGlobal(p); }
    // A little picture: bands of colour and single pixels near the corners.
    void DrawPattern() {
        auto dc = view.GetClientDC();
        for (int i = 0; i < 8; ++i)
            dc->FillSolidRect(RECT{i * 13, i * 7, i * 13 + 40, i * 7 + 25},
                              RGB(i * 30, 255 - i * 20, (i * 77) & 0xff));
        const RECT c = view.GetClientRect();
        dc->FillSolidRect(RECT{c.right - 1, c.bottom - 1, c.right, c.bottom}, RGB(1, 2, 3));
        dc->FillSolidRect(RECT{0, c.bottom - 1, 1, c.bottom}, RGB(250, 0, 5));
    }
    std::vector<uint32_t> Store() {
        const gdi::Bitmap& s = view.BackingStore();
        std::vector<uint32_t> out;
        for (int y = 0; y < s.Height(); ++y) {
            const uint32_t* row = s.ColorRow(y);
            out.insert(out.end(), row, row + s.Width());
        }
        for (uint32_t& v : out) v &= 0xffffff;
        return out;
    }
    std::vector<uint32_t> Screen() {
        return x.Pixels(Widget()->winId(), view.BackingStore().Width(),
                        view.BackingStore().Height());
    }
};

}  // namespace

TEST_F(ViewX11, TheWindowHoldsTheStoreAlsoAfterAnExposure) {
    EXPECT_TRUE(Widget()->testAttribute(Qt::WA_PaintOnScreen));
    DrawPattern();
    Pump(200);
    const std::vector<uint32_t> store = Store();
    ASSERT_EQ(Screen(), store);

    // A window of another client over the view, then gone: the X server
    // asks for the uncovered pixels again.
    const xcb_window_t cover = xcb_generate_id(x.c);
    const uint32_t values[] = {0xff00ff, 1};
    const QPoint at = Global(QPoint(20, 20));
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, cover, x.Root(), static_cast<int16_t>(at.x()),
                      static_cast<int16_t>(at.y()), 150, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(x.c, cover);
    x.Sync();
    Pump(200);
    EXPECT_NE(Screen(), store);
    xcb_destroy_window(x.c, cover);
    x.Sync();
    Pump(500, [&] { return Screen() == store; });
    EXPECT_EQ(Screen(), store);
}

TEST_F(ViewX11, MotionOverTheViewReachesNobody) {
    MotionCounter counter;
    qApp->installEventFilter(&counter);
    for (int i = 0; i < 20; ++i) {
        x.Warp(Global(QPoint(30 + i * 5, 40 + i * 3)));
        Pump(10);
    }
    Pump(100);
    int moves = 0;
    for (auto& [o, n] : counter.moves) moves += n;
    EXPECT_EQ(moves, 0);

    // The control: a window that follows the pointer gets the same warps.
    QWidget tracker;
    tracker.setMouseTracking(true);
    tracker.setGeometry(500, 100, 120, 80);
    tracker.show();
    Pump(2000, [&] { return tracker.isVisible() && tracker.windowHandle()->isExposed(); });
    Pump(200);
    for (int i = 0; i < 10; ++i) {
        x.Warp(tracker.mapToGlobal(QPoint(5 + i * 4, 30)));
        Pump(10);
    }
    Pump(100);
    EXPECT_GT(counter.moves[&tracker], 0);
    qApp->removeEventFilter(&counter);
}

TEST_F(ViewX11, ClicksAndDoubleClicksArriveAsBefore) {
    if (QProcess::execute("xdotool", {"version"}) != 0) GTEST_SKIP() << "xdotool is not installed";
    auto click = [&](QPoint client, const QStringList& how) {
        const QPoint g = Global(client);
        QStringList args{"mousemove", QString::number(g.x()), QString::number(g.y()), "click"};
        QProcess::execute("xdotool", args + how);
    };
    click(QPoint(50, 60), {"1"});
    Pump(1000, [&] { return view.clicks.size() >= 1; });
    click(QPoint(70, 20), {"3"});
    Pump(1000, [&] { return view.clicks.size() >= 2; });
    // A double click sets the cat off once.
    click(QPoint(90, 30), {"--repeat", "2", "--delay", "60", "1"});
    Pump(600);
    ASSERT_EQ(view.clicks.size(), 3u);
    EXPECT_EQ(view.clicks[0], (std::pair<char, POINT>{'L', POINT{50, 60}}));
    EXPECT_EQ(view.clicks[1], (std::pair<char, POINT>{'R', POINT{70, 20}}));
    EXPECT_EQ(view.clicks[2], (std::pair<char, POINT>{'L', POINT{90, 30}}));
}

// Where the store cannot go out as it is (another device pixel ratio), the
// view paints through the toolkit again: the same pixels.
TEST_F(ViewX11, TheToolkitsPathShowsTheSamePixels) {
    Widget()->setAttribute(Qt::WA_PaintOnScreen, false);
    Widget()->update();
    Pump(100);
    DrawPattern();
    const std::vector<uint32_t> store = Store();
    Pump(500, [&] { return Screen() == store; });
    EXPECT_EQ(Screen(), store);
}
