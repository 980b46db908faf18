// The frame: show commands, size notifications, placement, keep-on-top,
// messages and the system menu.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdint>
#include <vector>

#include "platform/window/frame.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/view.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

namespace {

// Drives real frames through their public calls and compares what the frame says of itself, what a
// recording subclass saw in its handlers, and what the Qt widget underneath shows. The fixture
// creates a hidden frame with an active view, so a test picks the first show command itself. State
// and notifications are read straight after a call, while native effects and posted messages are
// read after pumping the event loop. Tests that need another creation argument, a refused creation
// or an early delete build their own frame.
struct SizeNote {
    UINT type;
    int cx, cy;
};

// System commands and closing are recorded and then passed to the base class, so the default
// behaviour still happens. PostNcDestroy only counts, which leaves the object alive for a test to
// inspect after its window is gone.
class RecordingFrame : public FrameWnd {
public:
    std::vector<SizeNote> sizes;
    std::vector<UINT> sysCommands;
    // Returned from OnCreate: 0 lets creation go on, -1 makes Create fail.
    int createResult = 0;
    int closes = 0;
    int destroyed = 0;
    // What a size handler does may reenter the frame (the main frame hides
    // itself when minimised, restores itself otherwise).
    std::function<void(UINT)> onSize;

protected:
    int OnCreate() override { return createResult; }
    void OnSize(UINT type, int cx, int cy) override {
        // Recorded before the callback runs, because a callback that calls ShowWindow can come
        // back into OnSize. The outer notification therefore stands ahead of the nested ones in
        // the list.
        sizes.push_back({type, cx, cy});
        if (onSize) onSize(type);
    }
    void OnSysCommand(UINT id, LPARAM l) override {
        sysCommands.push_back(id);
        FrameWnd::OnSysCommand(id, l);
    }
    void OnClose() override {
        ++closes;
        FrameWnd::OnClose();
    }
    void PostNcDestroy() override { ++destroyed; }
};

struct FrameFixture : ::testing::Test {
    RecordingFrame frame;
    View view{"CatView"};
    void SetUp() override {
        frame.SetActiveView(&view);
        ASSERT_TRUE(frame.Create("Purrl!", 95));
    }
    // As the main frame does in desktop mode: hidden while minimised,
    // restored otherwise.
    void HideWhileMinimised() {
        frame.onSize = [this](UINT type) {
            frame.ShowWindow(type == SIZE_MINIMIZED ? SW_HIDE : SW_RESTORE);
        };
    }
    std::vector<UINT> Types() const {
        std::vector<UINT> t;
        for (const auto& s : frame.sizes) t.push_back(s.type);
        return t;
    }
};

}  // namespace

TEST_F(FrameFixture, CreatedHiddenWithTitle) {
    EXPECT_TRUE(frame.IsWindow());
    EXPECT_FALSE(frame.IsWindowVisible());
    EXPECT_EQ(frame.GetWindowText(), "Purrl!");
    EXPECT_TRUE(frame.sizes.empty());  // nothing before the first showing
}

TEST(Frame, CreateFailsWhenOnCreateRefuses) {
    RecordingFrame f;
    f.createResult = -1;
    EXPECT_FALSE(f.Create("x", 95));
    EXPECT_FALSE(f.IsWindow());
    // A refused creation still ends in PostNcDestroy, exactly once and before Create returns.
    EXPECT_EQ(f.destroyed, 1);
}

TEST_F(FrameFixture, SizeNotificationsFollowStateChanges) {
    frame.ShowWindow(SW_SHOWNORMAL);
    ASSERT_EQ(Types(), std::vector<UINT>{SIZE_RESTORED});
    EXPECT_GT(frame.sizes[0].cx, 0);
    // Showing a shown normal window again changes nothing.
    frame.ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(frame.sizes.size(), 1u);

    frame.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(frame.IsIconic());
    ASSERT_EQ(frame.sizes.size(), 2u);
    EXPECT_EQ(frame.sizes[1].type, SIZE_MINIMIZED);

    frame.ShowWindow(SW_RESTORE);
    EXPECT_FALSE(frame.IsIconic());
    ASSERT_EQ(frame.sizes.size(), 3u);
    EXPECT_EQ(frame.sizes[2].type, SIZE_RESTORED);

    frame.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(frame.IsZoomed());
    // The last entry is checked and not the count, so a maximise may report more than one size on
    // the way.
    EXPECT_EQ(frame.sizes.back().type, SIZE_MAXIMIZED);
}

TEST_F(FrameFixture, MinimiseHideAndRestoreAsDesktopModeDoes) {
    HideWhileMinimised();
    frame.ShowWindow(SW_SHOWNORMAL);
    frame.ShowWindow(SW_MINIMIZE);
    // Hidden at once for the program; the native hide follows a moment later.
    EXPECT_FALSE(frame.IsWindowVisible());
    EXPECT_TRUE(frame.IsIconic());
    QWidget* w = FrameAccess::Widget(frame);
    Pump(1000, [&] { return !w->isVisible(); });
    EXPECT_FALSE(w->isVisible());

    WINDOWPLACEMENT wp;
    ASSERT_TRUE(frame.GetWindowPlacement(&wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));

    // The tray's "open window": a normal show of the hidden minimised window.
    frame.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_FALSE(frame.IsIconic());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Types(), (std::vector<UINT>{SIZE_RESTORED, SIZE_MINIMIZED, SIZE_RESTORED}));
}

TEST_F(FrameFixture, WhatTheWindowManagerWritesOnTheHiddenWindowIsNoRestore) {
    HideWhileMinimised();
    frame.ShowWindow(SW_SHOWNORMAL);
    frame.ShowWindow(SW_MINIMIZE);
    QWidget* w = FrameAccess::Widget(frame);
    Pump(1000, [&] { return !w->isVisible(); });
    ASSERT_FALSE(w->isVisible());
    // Some window managers take the minimised state off a window once it is
    // withdrawn, others mark it focused or normal.
    for (Qt::WindowStates written :
         {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowActive),
          Qt::WindowStates(Qt::WindowMaximized)}) {
        w->setWindowState(written);
        Pump(50);
        EXPECT_FALSE(frame.IsWindowVisible()) << int(written);
        EXPECT_FALSE(w->isVisible()) << int(written);
    }
    EXPECT_EQ(Types(), (std::vector<UINT>{SIZE_RESTORED, SIZE_MINIMIZED}));

    // The program's own restore still brings it back, whatever state the
    // window manager left on it.
    frame.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(frame.IsIconic());
    EXPECT_EQ(Types(), (std::vector<UINT>{SIZE_RESTORED, SIZE_MINIMIZED, SIZE_RESTORED}));
}

TEST_F(FrameFixture, AShowRightAfterMinimiseCancelsTheWaitingHide) {
    frame.ShowWindow(SW_SHOWNORMAL);
    frame.ShowWindow(SW_MINIMIZE);
    frame.ShowWindow(SW_HIDE);
    frame.ShowWindow(SW_RESTORE);
    // No condition is given here: the loop has to run long enough for a hide that was not
    // cancelled to take effect and be noticed.
    Pump(500);
    EXPECT_TRUE(FrameAccess::Widget(frame)->isVisible());
    EXPECT_TRUE(frame.IsWindowVisible());
}

TEST_F(FrameFixture, MaximiseUndoneByTheSizeHandler) {
    frame.onSize = [&](UINT type) {
        if (type != SIZE_MINIMIZED) frame.ShowWindow(SW_RESTORE);
    };
    frame.ShowWindow(SW_SHOWNORMAL);
    // A copy, since later notifications grow the vector and could leave a reference dangling.
    const auto first = frame.sizes.back();
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_FALSE(frame.IsZoomed());
    EXPECT_EQ(frame.sizes.back().type, SIZE_RESTORED);
    // Late resize events from the native window get their chance here. They must not report the
    // maximised state or leave a width other than the first one.
    Pump(50);
    EXPECT_EQ(frame.sizes.back().type, SIZE_RESTORED);
    EXPECT_EQ(frame.sizes.back().cx, first.cx);
}

TEST_F(FrameFixture, PlacementRoundTrip) {
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = RECT{100, 120, 500, 420};
    ASSERT_TRUE(frame.SetWindowPlacement(&wp));
    Pump(50);
    EXPECT_TRUE(frame.IsWindowVisible());
    WINDOWPLACEMENT got;
    ASSERT_TRUE(frame.GetWindowPlacement(&got));
    // The record's default length: three 4-byte fields, two 8-byte points and a 16-byte rectangle,
    // 12 + 16 + 16 = 44.
    EXPECT_EQ(got.length, 44u);
    EXPECT_EQ(got.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(got.rcNormalPosition, wp.rcNormalPosition);

    // Minimised, the normal rectangle stays what it was.
    frame.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(frame.GetWindowPlacement(&got));
    EXPECT_EQ(got.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(got.rcNormalPosition, wp.rcNormalPosition);

    WINDOWPLACEMENT bad = wp;
    // Everything else is copied from a placement that was accepted, so the refusal can only come
    // from the length.
    bad.length = 40;
    EXPECT_FALSE(frame.SetWindowPlacement(&bad));
}

TEST(Frame, MinimisedPlacementStartsMinimised) {
    RecordingFrame f;
    ASSERT_TRUE(f.Create("x", 95));
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWMINIMIZED;
    wp.rcNormalPosition = RECT{10, 20, 330, 260};
    // There is no ShowWindow in this test: setting the placement is what shows the frame, and it
    // must go straight to the minimised state.
    ASSERT_TRUE(f.SetWindowPlacement(&wp));
    EXPECT_TRUE(f.IsIconic());
    ASSERT_FALSE(f.sizes.empty());
    EXPECT_EQ(f.sizes.front().type, SIZE_MINIMIZED);  // never came up restored
    WINDOWPLACEMENT got;
    f.GetWindowPlacement(&got);
    EXPECT_EQ(got.rcNormalPosition, wp.rcNormalPosition);
}

TEST_F(FrameFixture, KeepOnTopChangesTheFlagInPlace) {
    frame.ShowWindow(SW_SHOWNORMAL);
    QWidget* w = FrameAccess::Widget(frame);
    // Kept for comparison, because changing window flags through a QWidget can hide it or recreate
    // its native window. The handle, id, rectangle and visibility are all compared at the end.
    QWindow* native = w->windowHandle();
    ASSERT_NE(native, nullptr);
    const WId id = w->winId();
    const RECT before = frame.GetWindowRect();

    // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE. Were they
    // applied, the rectangle check at the end would fail.
    EXPECT_TRUE(
        frame.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW));
    EXPECT_TRUE(frame.IsTopMost());
    EXPECT_TRUE(native->flags() & Qt::WindowStaysOnTopHint);

    // Out of the topmost layer and to the top of the normal one.
    frame.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    frame.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_FALSE(frame.IsTopMost());
    EXPECT_FALSE(native->flags() & Qt::WindowStaysOnTopHint);

    frame.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    frame.SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_FALSE(frame.IsTopMost());
    // The same native window, where it was, still shown.
    EXPECT_EQ(w->windowHandle(), native);
    EXPECT_EQ(w->winId(), id);
    EXPECT_EQ(frame.GetWindowRect(), before);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FrameFixture, SystemMenuIsTheWindowsOwnCopy) {
    Menu* m = frame.GetSystemMenu(FALSE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetMenuItemCount(), 7);
    m->AppendMenu(MF_SEPARATOR);
    EXPECT_EQ(frame.GetSystemMenu(FALSE), m);
    EXPECT_EQ(frame.GetSystemMenu(FALSE)->GetMenuItemCount(), 8);
    // TRUE throws away the changes and returns null, so the menu has to be fetched again: the
    // count falls from 8 back to 7, and the old pointer is not used after this.
    EXPECT_EQ(frame.GetSystemMenu(TRUE), nullptr);
    EXPECT_EQ(frame.GetSystemMenu(FALSE)->GetMenuItemCount(), 7);

    RecordingFrame older;
    ASSERT_TRUE(older.Create("x", 1));
    // The second argument of Create decides the starting menu: 9 items for 1, against 7 for the
    // fixture's 95.
    EXPECT_EQ(older.GetSystemMenu(FALSE)->GetMenuItemCount(), 9);
}

TEST_F(FrameFixture, MessagesCommandsAndSystemCommands) {
    int opened = 0;
    LPARAM lastMouse = 0;
    frame.Commands().OnCommand(32780, [&] { ++opened; });
    frame.OnMessage(WM_USER, [&](WPARAM, LPARAM l) -> LRESULT {
        lastMouse = l;
        return 1;
    });
    // A sent message runs its handler before returning, and the handler's result is the result of
    // the call.
    EXPECT_EQ(frame.SendMessage(WM_USER, 246, WM_RBUTTONUP), 1);
    EXPECT_EQ(lastMouse, static_cast<LPARAM>(WM_RBUTTONUP));
    frame.SendMessage(WM_COMMAND, 32780, 0);
    EXPECT_EQ(opened, 1);

    // Posted messages arrive from the event loop.
    frame.PostMessage(WM_COMMAND, 32780, 0);
    EXPECT_EQ(opened, 1);
    Pump(200, [&] { return opened == 2; });
    EXPECT_EQ(opened, 2);

    // The items desktop mode appends reach no command handler.
    frame.Commands().OnCommand(32771, [&] { ADD_FAILURE() << "system command routed"; });
    frame.SendMessage(WM_SYSCOMMAND, 32771, 0);
    frame.ShowWindow(SW_SHOWNORMAL);
    frame.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(frame.IsIconic());
    // Both ids arrive at OnSysCommand, in order. The minimise took effect because the override
    // hands the id on to the base class.
    EXPECT_EQ(frame.sysCommands, (std::vector<UINT>{32771, SC_MINIMIZE}));
}

TEST_F(FrameFixture, CloseBoxGoesThroughOnCloseAndDestroys) {
    frame.ShowWindow(SW_SHOWNORMAL);
    FrameAccess::Widget(frame)->close();
    // The counts are read without pumping: the close request, OnClose and the destruction all
    // finish inside close().
    EXPECT_EQ(frame.closes, 1);
    EXPECT_EQ(frame.destroyed, 1);
    EXPECT_FALSE(frame.IsWindow());
    // The view survives its frame.
    EXPECT_NE(ViewAccess::Widget(view), nullptr);
    Pump(20);
    // Messages posted to a destroyed window are dropped.
    int ran = 0;
    // The frame object still accepts handlers without a window, so a count of 0 below shows that
    // the message was dropped and not that nobody listened.
    frame.Commands().OnCommand(1, [&] { ++ran; });
    frame.PostMessage(WM_COMMAND, 1, 0);
    Pump(50);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(frame.DestroyWindow());
}

// A stored placement is outside input: absurd or lost rectangles bring the
// window up on a screen, never with an overflowed size.
TEST(Frame, StoredPlacementIsBroughtOntoTheScreens) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The first row's width, INT32_MAX - INT32_MIN, is 4294967295, which does not fit in 32 bits.
    // The third row sits at the integer end but is a plain 10 x 295 rectangle.
    const struct {
        RECT stored;
        QRect expected;  // frame rectangle; invalid: the default geometry stays
    } cases[] = {
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         QRect(screen.topLeft(), screen.size())},  // no overflow, held to the screens
        {{100000, 100000, 100400, 100300},
         QRect(screen.left(), screen.top(), 400, 300)},  // a monitor that is gone
        {{INT32_MAX - 10, 5, INT32_MAX, 300},
         QRect(screen.left(), screen.top(), 10, 295)},  // at the integer end
        {{10, 10, 10, 300}, QRect()},                   // empty
        {{300, 300, 10, 10}, QRect()},                  // inverted
    };
    for (const auto& c : cases) {
        RecordingFrame f;
        ASSERT_TRUE(f.Create("x", 95));
        // For the empty and inverted rows only this size is compared, so the default position is
        // left open.
        const QSize before = FrameAccess::Widget(f)->size();
        WINDOWPLACEMENT wp;
        wp.showCmd = SW_SHOWNORMAL;
        wp.rcNormalPosition = c.stored;
        ASSERT_TRUE(f.SetWindowPlacement(&wp));
        Pump(30);
        const QRect now = FrameAccess::Widget(f)->frameGeometry();
        if (c.expected.isValid()) {
            EXPECT_EQ(now.topLeft(), c.expected.topLeft()) << c.stored.left;
            EXPECT_LE(now.width(), c.expected.width()) << c.stored.left;
            EXPECT_LE(now.height(), c.expected.height()) << c.stored.left;
            // The lower bounds are capped so that they do not grow with the screen. A 400 x 300
            // row may come out 390 to 400 wide and 265 to 300 high, which leaves some slack for
            // the native frame.
            EXPECT_GE(now.width(), std::min(c.expected.width(), 400) - 10) << c.stored.left;
            EXPECT_GE(now.height(), std::min(c.expected.height(), 295) - 30) << c.stored.left;
        } else {
            EXPECT_EQ(FrameAccess::Widget(f)->size(), before) << c.stored.left;
        }
        EXPECT_TRUE(f.IsWindowVisible());
    }
}

// The frame object may go before its widget's deferred delete: what was
// posted to it then must not reach it.
TEST(Frame, PostedMessageToAFrameDeletedMeanwhileIsDropped) {
    int ran = 0;
    auto f = std::make_unique<RecordingFrame>();
    ASSERT_TRUE(f->Create("x", 95));
    f->Commands().OnCommand(1, [&] { ++ran; });
    f->PostMessage(WM_COMMAND, 1, 0);
    // Nothing is pumped between posting, destroying and deleting, so the message is still waiting
    // when the object goes. Delivering it in the pump below would call into freed memory.
    f->DestroyWindow();
    f.reset();
    Pump(50);
    EXPECT_EQ(ran, 0);
}
