/*
 * Exercises the window and desktop model by itself, reading results back from backing stores,
 * update regions and recorded callbacks. Setting a geometry sizes the store and leaves the client
 * area invalid, so the repaint tests call UpdateWindow once to use up that first repaint before
 * they measure anything. From there, invalidation gathers in an update region until UpdateWindow
 * erases and paints it, while drawing through a device context changes the store directly and
 * tells the presenter. The desktop tests feed in windows, pointer sources, monitors and work
 * areas, and check what is remembered and when listeners are called.
 */
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <vector>

using platform::window::Desktop;
using platform::window::GW_CHILD;
using platform::window::Window;

namespace {

// A window that records its handlers' calls and the region they saw.
class RecordingWindow : public Window {
public:
    using Window::Window;
    // Handler names in call order, so one comparison checks both the count and that erase comes
    // before paint. Tests clear it between steps.
    std::vector<std::string> calls;
    gdi::Region erasedClip;

protected:
    BOOL OnEraseBkgnd(gdi::DC* pDC) override {
        calls.push_back("erase");
        // Copied by value, so the region can still be compared once UpdateWindow has returned.
        erasedClip = *pDC->GetClipRegion();
        // Fills the whole client rectangle on purpose: pixels outside the invalid area keep their
        // colour only if the clip holds this fill back.
        pDC->FillSolidRect(GetClientRect(), RGB(0, 0, 255));
        return TRUE;
    }
    // Draws nothing, so the pixels checked after an update come from the erase alone.
    void OnPaint(gdi::DC*) override { calls.push_back("paint"); }
};

}  // namespace

TEST(WindowModel, GeometryAndCoordinateConversion) {
    Window w;
    // The first rectangle is the whole window and the second its client area, both in screen
    // coordinates. The client size is therefore 416 - 104 = 312 by 296 - 80 = 216, and the store
    // takes that size, not the window's.
    w.SetGeometry(RECT{100, 50, 420, 300}, RECT{104, 80, 416, 296});
    EXPECT_EQ(w.GetClientRect(), (RECT{0, 0, 312, 216}));
    EXPECT_EQ(w.GetWindowRect(), (RECT{100, 50, 420, 300}));
    EXPECT_EQ(w.BackingStore().Width(), 312);
    // Measured from the client corner (104, 80): 110 - 104 = 6 and 90 - 80 = 10.
    POINT p{110, 90};
    w.ScreenToClient(&p);
    EXPECT_EQ(p, (POINT{6, 10}));
    w.ClientToScreen(&p);
    EXPECT_EQ(p, (POINT{110, 90}));
}

TEST(WindowModel, UpdateWindowErasesOnlyTheInvalidAreaBeforeReturning) {
    RecordingWindow w;
    w.SetGeometry(RECT{0, 0, 50, 40}, RECT{0, 0, 50, 40});
    w.UpdateWindow();  // the new backing store's first repaint
    ASSERT_EQ(w.calls, (std::vector<std::string>{"erase", "paint"}));
    w.calls.clear();

    {
        auto dc = w.GetClientDC();
        // Red everywhere first, so that the blue of the erase shows exactly which pixels it
        // reached.
        dc->FillSolidRect(RECT{0, 0, 50, 40}, RGB(255, 0, 0));
    }
    // Right and bottom are exclusive: columns 10 to 19 and rows 10 to 14 are erased. The pixels
    // checked at x = 9 and x = 20 lie just outside on either side.
    const RECT r{10, 10, 20, 15};
    w.InvalidateRect(&r, TRUE);
    EXPECT_TRUE(w.calls.empty()) << "invalidating alone repaints nothing";
    w.UpdateWindow();
    EXPECT_EQ(w.calls, (std::vector<std::string>{"erase", "paint"}));
    EXPECT_EQ(w.erasedClip, gdi::Region(r));
    EXPECT_EQ(w.BackingStore().GetPixel(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(w.BackingStore().GetPixel(9, 10), RGB(255, 0, 0));
    EXPECT_EQ(w.BackingStore().GetPixel(20, 14), RGB(255, 0, 0));
    EXPECT_TRUE(w.UpdateRegion().IsEmpty());

    w.calls.clear();
    w.UpdateWindow();
    EXPECT_TRUE(w.calls.empty()) << "nothing invalid, nothing repainted";
}

TEST(WindowModel, InvalidationOutsideTheClientAreaIsClipped) {
    RecordingWindow w;
    w.SetGeometry(RECT{0, 0, 30, 30}, RECT{0, 0, 30, 30});
    w.UpdateWindow();
    w.calls.clear();
    // With exclusive edges this covers only coordinates -2 and -1, so nothing of it is left after
    // clipping and no handler may run.
    const RECT before{-2, -2, 0, 0};  // an erase before the first drawing
    w.InvalidateRect(&before, TRUE);
    w.UpdateWindow();
    EXPECT_TRUE(w.calls.empty());
    const RECT straddling{-5, -5, 4, 3};
    w.InvalidateRect(&straddling, TRUE);
    EXPECT_EQ(w.UpdateRegion(), gdi::Region(RECT{0, 0, 4, 3}));
}

TEST(WindowModel, PresenterHearsDamagedRectangles) {
    Window w;
    w.SetGeometry(RECT{0, 0, 64, 64}, RECT{0, 0, 64, 64});
    // Done before the presenter is set, so the first repaint cannot add to the damage recorded
    // below.
    w.UpdateWindow();
    std::vector<RECT> damaged;
    w.SetPresenter([&](const RECT& r) { damaged.push_back(r); });
    {
        auto dc = w.GetClientDC();
        dc->FillSolidRect(RECT{5, 6, 9, 10}, RGB(1, 2, 3));
    }
    ASSERT_FALSE(damaged.empty());
    RECT all{};
    // The damage may arrive in several pieces, so only their union is compared. The union starts
    // from an empty rectangle, which must not count, or the left edge would come out as 0 instead
    // of 5.
    for (const RECT& r : damaged) all = UnionRect(all, r);
    EXPECT_EQ(all, (RECT{5, 6, 9, 10}));
}

TEST(WindowModel, WindowDcCountsFromTheWindowCorner) {
    Window w;
    // A frame of 4 pixels left and 30 on top.
    w.SetGeometry(RECT{100, 100, 200, 200}, RECT{104, 130, 196, 196});
    w.UpdateWindow();
    {
        auto dc = w.GetWindowDC();
        // Partly over the frame, which has no pixels in the store. The exclusive corner (10, 40)
        // is client (6, 10), the first pixel that must stay unpainted.
        dc->FillSolidRect(RECT{0, 0, 10, 40}, RGB(9, 9, 9));
    }
    // Window (4, 30) is client (0, 0); window (9, 39) is client (5, 9).
    EXPECT_EQ(w.BackingStore().GetPixel(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(w.BackingStore().GetPixel(5, 9), RGB(9, 9, 9));
    EXPECT_NE(w.BackingStore().GetPixel(6, 10), RGB(9, 9, 9));
}

TEST(WindowModel, OverlayEraseClearsToTransparent) {
    Window w("Surface", /*overlay=*/true);
    w.SetGeometry(RECT{0, 0, 20, 20}, RECT{0, 0, 20, 20});
    w.UpdateWindow();
    {
        auto dc = w.GetClientDC();
        dc->FillSolidRect(RECT{2, 2, 6, 6}, RGB(200, 10, 10));
    }
    EXPECT_FALSE(w.BackingStore().IsTransparent(3, 3));
    // A null rectangle stands for the whole client area.
    w.InvalidateRect(nullptr, TRUE);
    w.UpdateWindow();
    EXPECT_TRUE(w.BackingStore().IsTransparent(3, 3));
}

TEST(Desktop, FindsTheShellChainAndThePointer) {
    Desktop desktop;
    Window progman("Progman"), view("SHELLDLL_DefView"), icons("SysListView32"), other("Other");
    progman.AddChild(&view);
    view.AddChild(&icons);
    // Added first, so the search has to pass a window of another class before it reaches the right
    // one.
    desktop.AddTopLevel(&other);
    desktop.AddTopLevel(&progman);
    Window* found = desktop.FindWindow("Progman", nullptr);
    ASSERT_EQ(found, &progman);
    EXPECT_EQ(found->GetWindow(GW_CHILD)->GetWindow(GW_CHILD), &icons);
    EXPECT_EQ(icons.GetWindow(GW_CHILD), nullptr);
    EXPECT_EQ(desktop.FindWindow("Missing", nullptr), nullptr);
    desktop.RemoveTopLevel(&progman);
    EXPECT_EQ(desktop.FindWindow("Progman", nullptr), nullptr);

    // Starts away from the origin to show that a failed call, with no pointer source set, still
    // overwrites the point with (0, 0).
    POINT p{7, 7};
    EXPECT_FALSE(desktop.GetCursorPos(&p));
    EXPECT_EQ(p, (POINT{0, 0}));
    struct Fixed : platform::window::PointerSource {
        POINT GetCursorPos() const override { return {321, 123}; }
    } pointer;
    desktop.SetPointer(&pointer);
    EXPECT_TRUE(desktop.GetCursorPos(&p));
    EXPECT_EQ(p, (POINT{321, 123}));
}

// A source that cannot see the pointer now gives an old position: the
// desktop keeps the last live one, across a change of source too, and a
// source that was never live is taken as it is.
TEST(Desktop, APointerThatIsNotLiveStaysWhereItWasLastSeenLive) {
    // Position and liveness are plain fields, changed between calls while the desktop keeps
    // pointing at the same source.
    struct Source : platform::window::PointerSource {
        POINT at{};
        bool live = true;
        POINT GetCursorPos() const override { return at; }
        bool Live() const override { return live; }
    } x11, other;
    Desktop desktop;
    POINT p{};
    x11.live = false;
    x11.at = {5, 6};
    desktop.SetPointer(&x11);
    ASSERT_TRUE(desktop.GetCursorPos(&p));
    EXPECT_EQ(p, (POINT{5, 6})) << "never live: nothing better is known";
    x11.live = true;
    x11.at = {40, 50};
    // The live position read here is the one the next two answers must repeat, first in place of
    // (900, 10), then of (1, 1) from the other source.
    desktop.GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{40, 50}));
    x11.live = false;
    x11.at = {900, 10};
    desktop.GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{40, 50})) << "stale";
    other.live = false;
    other.at = {1, 1};
    desktop.SetPointer(&other);
    desktop.GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{40, 50})) << "another source that has not answered yet";
    other.live = true;
    other.at = {300, 200};
    desktop.GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{300, 200}));
}

TEST(WindowModel, AnInvalidAreaAsksForALaterRepaint) {
    Window w;
    w.SetGeometry(RECT{0, 0, 30, 30}, RECT{0, 0, 30, 30});
    w.UpdateWindow();
    int asked = 0, cancelled = 0;
    // The first callback asks for a later repaint, the second cancels it. They are installed after
    // the first repaint, so both counts start from a window with nothing invalid.
    w.SetRepaintScheduler([&] { ++asked; }, [&] { ++cancelled; });
    const RECT outside{-5, -5, -1, -1};
    w.InvalidateRect(&outside, TRUE);
    EXPECT_EQ(asked, 0) << "nothing became invalid";
    const RECT inside{2, 2, 5, 5};
    w.InvalidateRect(&inside, TRUE);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cancelled, 0);
    w.UpdateWindow();  // repainted at once, as the cat's erase does
    EXPECT_TRUE(w.UpdateRegion().IsEmpty());
    EXPECT_EQ(cancelled, 1) << "the idle repaint is not needed any more";
}

// What a sleeping timer's owner must hear before it changes: the window's
// geometry and the monitors, each while the old one still holds, and only
// when it really changes.
TEST(WindowModel, GeometryAndMonitorListenersHearChangesBeforeThey) {
    Window w("W");
    w.SetGeometry(RECT{0, 0, 100, 80}, RECT{2, 20, 98, 78});
    std::vector<RECT> seen;
    // Reads the rectangle inside the callback, so it records the geometry still in force at the
    // time of the call.
    w.SetGeometryListener([&] { seen.push_back(w.GetWindowRect()); });
    w.SetGeometry(RECT{0, 0, 100, 80}, RECT{2, 20, 98, 78});
    EXPECT_TRUE(seen.empty()) << "the same geometry is no change";
    w.SetGeometry(RECT{10, 0, 110, 80}, RECT{12, 20, 108, 78});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (RECT{0, 0, 100, 80}));

    Desktop desktop;
    int heard = 0;
    // A count no monitor list here has, so the 0 expected later can only come from the listener.
    std::size_t before = 99;
    desktop.SetChangeListener([&] {
        ++heard;
        before = desktop.GetMonitors().size();
    });
    desktop.SetMonitors({RECT{0, 0, 800, 600}});
    desktop.SetMonitors({RECT{0, 0, 800, 600}});
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(before, 0u);
    desktop.SetMonitors({RECT{0, 0, 800, 600}, RECT{800, 0, 1600, 600}});
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(before, 1u);
    // The work areas are the monitors until the panels are known, and a
    // panel coming or going is heard as well.
    EXPECT_EQ(desktop.GetWorkAreas(), desktop.GetMonitors());
    const std::vector<RECT> areas{RECT{0, 0, 800, 570}, RECT{800, 0, 1600, 600}};
    desktop.SetWorkAreas(areas);
    // The same areas again are no change: the two calls raise the count only from 2 to 3.
    desktop.SetWorkAreas(areas);
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(desktop.GetWorkAreas(), areas);
}
