// The desktop surface on a real X server without a compositor (run by
// tests/e2e/view_x11_e2e.sh): what the screen shows is what was painted,
// where it was painted, across the edges of the surface's small windows.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

#include "platform/window/desktop_surface.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

namespace {

// The screen's pixel as another client of the desktop reads it, 0x00RRGGBB.
std::uint32_t ScreenPixel(xcb_connection_t* c, int x, int y) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr);
    std::uint32_t v = 0xFFFFFFFF;
    if (r && xcb_get_image_data_length(r) >= 4)
        v = *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(r)) & 0xffffff;
    std::free(r);
    return v;
}

}  // namespace

TEST(DesktopSurfaceX11, TheScreenShowsThePaintWhereItIsAcrossTheWindowsEdges) {
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const std::uint32_t desk = ScreenPixel(c, 255, 255);
    Desktop desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    Pump(500);
    ASSERT_FALSE(surface.IsTranslucent()) << "run without a compositor";
    Window& s = surface.Surface();
    auto paint = [&](const RECT& r, COLORREF colour) {
        auto dc = s.GetWindowDC();
        if (colour == gdi::CLR_INVALID)
            dc->ClearToTransparent(r);
        else
            dc->FillSolidRect(r, colour);
    };
    // Over the corner where four of the surface's windows meet, and far away.
    paint(RECT{250, 250, 262, 262}, RGB(200, 0, 0));
    paint(RECT{600, 100, 610, 110}, RGB(0, 200, 0));
    Pump(300);
    struct Probe {
        int x, y;
        std::uint32_t want;
    };
    const std::uint32_t red = 0xC80000, green = 0x00C800;
    for (const Probe& p : {Probe{250, 250, red}, Probe{261, 261, red}, Probe{255, 256, red},
                           Probe{256, 255, red}, Probe{249, 250, desk}, Probe{262, 261, desk},
                           Probe{600, 100, green}, Probe{609, 109, green}, Probe{610, 105, desk}})
        EXPECT_EQ(ScreenPixel(c, p.x, p.y), p.want) << p.x << "," << p.y;

    // The first moves on into the next cell: the old place shows the
    // desktop again, the new one the paint, once the window moved there.
    paint(RECT{250, 250, 262, 262}, gdi::CLR_INVALID);
    paint(RECT{520, 250, 532, 262}, RGB(200, 0, 0));
    Pump(300);
    for (const Probe& p : {Probe{250, 250, desk}, Probe{261, 261, desk}, Probe{520, 250, red},
                           Probe{531, 261, red}, Probe{600, 100, green}})
        EXPECT_EQ(ScreenPixel(c, p.x, p.y), p.want) << p.x << "," << p.y;
    surface.Hide();
    xcb_disconnect(c);
}
