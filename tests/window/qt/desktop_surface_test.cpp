// The desktop surface: where the cat finds it, how it is shown, and that
// repainting it clears it back to transparent.
#include <gtest/gtest.h>

#include <QScreen>
#include <QWindow>

#include "platform/window/desktop_surface.h"
#include "platform/window/qt/x11/overlay_presenter.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

namespace {

QWindow* SurfaceWindow() {
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->title() == QStringLiteral("Purrl! desktop")) return w;
    return nullptr;
}

std::vector<QWindow*> SurfaceWindows() {
    std::vector<QWindow*> out;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->title() == QStringLiteral("Purrl! desktop") && w->isVisible()) out.push_back(w);
    return out;
}

QRegion ShapeOf(const DesktopSurface& surface) {
    QRegion shape;
    for (const RECT& r : surface.Shape())
        shape += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return shape;
}

QRect VirtualScreen() {
    QRect all;
    for (QScreen* s : QGuiApplication::screens()) all |= s->geometry();
    return all;
}

}  // namespace

TEST(DesktopSurface, FoundWhereTheCatLooksForIt) {
    Desktop desktop;
    DesktopSurface surface(desktop);
    Window* progman = desktop.FindWindow("Progman", nullptr);
    ASSERT_NE(progman, nullptr);
    Window* child = progman->GetWindow(GW_CHILD);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetWindow(GW_CHILD), &surface.Surface());
    EXPECT_EQ(desktop.GetDesktopWindow(), &surface.Surface());
    // Hidden, it holds no pixels and drawing there does nothing.
    EXPECT_TRUE(surface.Surface().BackingStore().IsEmpty());
    surface.Surface().InvalidateRect(nullptr, TRUE);
    surface.Surface().UpdateWindow();
}

TEST(DesktopSurface, GoneFromTheDesktopWithIt) {
    Desktop desktop;
    { DesktopSurface surface(desktop); }
    EXPECT_EQ(desktop.FindWindow("Progman", nullptr), nullptr);
    EXPECT_EQ(desktop.GetDesktopWindow(), nullptr);
}

TEST(DesktopSurface, ShownOverTheVirtualScreenBelowAndClickThrough) {
    Desktop desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    ASSERT_TRUE(surface.IsShown());
    QWindow* w = SurfaceWindow();
    ASSERT_NE(w, nullptr);
    const Qt::WindowFlags f = w->flags();
    for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnBottomHint,
                                Qt::WindowTransparentForInput, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(f.testFlag(flag)) << flag;
    EXPECT_FALSE(f.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(surface.IsTranslucent());  // no compositor offscreen

    const QRect all = VirtualScreen();
    // Nothing drawn yet: one small empty window, not one over the screen.
    ASSERT_EQ(SurfaceWindows().size(), 1u);
    EXPECT_EQ(w->geometry(), QRect(all.topLeft(), QSize(256, 256)).intersected(all));
    const RECT r = surface.Surface().GetWindowRect();
    EXPECT_EQ(r, (RECT{all.left(), all.top(), all.right() + 1, all.bottom() + 1}));
    EXPECT_EQ(surface.Surface().BackingStore().GetKind(), gdi::Bitmap::Kind::Overlay);
    EXPECT_EQ(surface.Surface().BackingStore().Width(), all.width());
    EXPECT_TRUE(surface.Surface().BackingStore().IsTransparent(0, 0));

    surface.Hide();
    EXPECT_FALSE(surface.IsShown());
    EXPECT_TRUE(surface.Surface().BackingStore().IsEmpty());
    EXPECT_EQ(SurfaceWindow(), nullptr) << "no native window is kept between desktop modes";
    // Shown again: a new window over the virtual screen as it is now (a
    // monitor may have come or gone in between).
    surface.Show();
    QWindow* again = SurfaceWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(VirtualScreen().contains(again->geometry()));
    EXPECT_EQ(surface.Surface().BackingStore().Width(), VirtualScreen().width());
}

TEST(DesktopSurface, RepaintingClearsItAndTheShapeFollowsThePaint) {
    Desktop desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    Window& s = surface.Surface();
    {
        auto dc = s.GetWindowDC();
        dc->FillSolidRect(RECT{100, 100, 130, 120}, RGB(10, 20, 30));
        // Across a tile's edge of the store, too.
        dc->FillSolidRect(RECT{60, 60, 70, 70}, RGB(1, 2, 3));
    }
    EXPECT_FALSE(s.BackingStore().IsTransparent(110, 110));
    EXPECT_EQ(s.BackingStore().GetPixel(110, 110), RGB(10, 20, 30));
    Pump(30);
    // Without a compositor only the painted pixels are part of the window.
    EXPECT_EQ(ShapeOf(surface), QRegion(100, 100, 30, 20) + QRegion(60, 60, 10, 10));

    // The cat moves on: what it left goes from the shape, what it covers comes.
    {
        auto dc = s.GetWindowDC();
        dc->ClearToTransparent(RECT{100, 100, 130, 120});
        dc->FillSolidRect(RECT{120, 110, 140, 125}, RGB(10, 20, 30));
    }
    Pump(30);
    EXPECT_EQ(ShapeOf(surface), QRegion(120, 110, 20, 15) + QRegion(60, 60, 10, 10));

    // The desktop's repaint: the whole surface, erased.
    s.InvalidateRect(nullptr, TRUE);
    s.UpdateWindow();
    EXPECT_TRUE(s.BackingStore().IsTransparent(110, 110));
    EXPECT_TRUE(s.BackingStore().IsTransparent(129, 119));
    EXPECT_EQ(s.BackingStore().OverlayTiles(), 0u) << "a clear store holds no pixels";
    Pump(30);
    EXPECT_TRUE(surface.Shape().empty());
}

TEST(DesktopSurface, WindowsOnlyWhereSomethingIsPainted) {
    Desktop desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    Window& s = surface.Surface();
    auto windows = [] {
        QRegion covered;
        for (QWindow* w : SurfaceWindows()) covered += w->geometry();
        return covered;
    };
    // Two images far apart, one across the corner of four cells.
    {
        auto dc = s.GetWindowDC();
        dc->FillSolidRect(RECT{250, 250, 260, 260}, RGB(10, 20, 30));
        dc->FillSolidRect(RECT{600, 300, 630, 330}, RGB(10, 20, 30));
    }
    Pump(30);
    EXPECT_EQ(SurfaceWindows().size(), 5u);
    EXPECT_EQ(windows(), QRegion(0, 0, 512, 512) + QRegion(512, 256, 256, 256));
    EXPECT_EQ(ShapeOf(surface), QRegion(250, 250, 10, 10) + QRegion(600, 300, 30, 30));
    const std::vector<std::uint32_t> picture = surface.Picture(RECT{600, 300, 601, 301});
    EXPECT_EQ(picture, std::vector<std::uint32_t>{0xFF0A141Eu});

    // The far one moves on into the next cell: a window that went clear
    // goes there, no new one is made.
    {
        auto dc = s.GetWindowDC();
        dc->ClearToTransparent(RECT{250, 250, 260, 260});
        dc->ClearToTransparent(RECT{600, 300, 630, 330});
        dc->FillSolidRect(RECT{600, 520, 630, 550}, RGB(10, 20, 30));
    }
    Pump(30);
    const auto now = SurfaceWindows();
    EXPECT_EQ(now.size(), 5u) << "the windows left empty stay as spares";
    EXPECT_TRUE(windows().contains(QRect(512, 512, 256, 256)));
    EXPECT_EQ(ShapeOf(surface), QRegion(600, 520, 30, 30));

    // The desktop's repaint: all clear, the few spares kept, none over the screen.
    s.InvalidateRect(nullptr, TRUE);
    s.UpdateWindow();
    Pump(30);
    EXPECT_TRUE(surface.Shape().empty());
    EXPECT_LE(SurfaceWindows().size(), 5u);
    for (QWindow* w : SurfaceWindows()) EXPECT_LE(w->width() * w->height(), 256 * 256);
    surface.Hide();
    EXPECT_TRUE(SurfaceWindows().empty());
}

TEST(DesktopSurface, AShapeChangeHoldsOnlyThePixelsThatChanged) {
    // Pixels that stay painted are in neither list, so the X server has
    // nothing to expose or recompute for them.
    gdi::Bitmap store = gdi::Bitmap::Create(gdi::Bitmap::Kind::Overlay, 400, 300);
    auto dc = gdi::DC::ForSurface(&store, POINT{0, 0}, gdi::Region(RECT{0, 0, 400, 300}));
    x11::ShapeTracker shape;
    dc->FillSolidRect(RECT{50, 50, 90, 80}, RGB(9, 9, 9));
    x11::ShapeTracker::Change c = shape.Update(store, QRegion(0, 0, 400, 300));
    EXPECT_EQ(c.added, QRegion(50, 50, 40, 30));
    EXPECT_TRUE(c.removed.isEmpty());

    // Moved 4 px right: erase and draw within one changed area.
    dc->ClearToTransparent(RECT{50, 50, 90, 80});
    dc->FillSolidRect(RECT{54, 50, 94, 80}, RGB(9, 9, 9));
    c = shape.Update(store, QRegion(50, 50, 44, 30));
    EXPECT_EQ(c.removed, QRegion(50, 50, 4, 30));
    EXPECT_EQ(c.added, QRegion(90, 50, 4, 30));
    EXPECT_EQ(shape.Shape(), QRegion(54, 50, 40, 30));

    // Drawn again the same: no change at all.
    dc->FillSolidRect(RECT{54, 50, 94, 80}, RGB(7, 7, 7));
    c = shape.Update(store, QRegion(54, 50, 40, 30));
    EXPECT_TRUE(c.removed.isEmpty());
    EXPECT_TRUE(c.added.isEmpty());
    // Outside the changed area nothing is looked at or lost.
    c = shape.Update(store, QRegion(200, 200, 10, 10));
    EXPECT_EQ(shape.Shape(), QRegion(54, 50, 40, 30));
}
