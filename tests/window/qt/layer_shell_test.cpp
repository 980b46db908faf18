// The desktop surface on the layer shell against a compositor in the test
// process: whether the compositor can carry it and why not, one layer
// surface per output placed from the output, the cat's pixels as they were
// handed over, outputs that change or go, and a connection that breaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_compositor.h"
#include "platform/base/log.h"
#include "platform/window/desktop_surface.h"
#include "platform/window/qt/wayland/layer_shell.h"
#include "test_util.h"

using namespace platform::window;
using window_test::FakeCompositor;
using window_test::Pump;

namespace {

std::vector<std::string> g_lines;
void Collect(std::string_view line) {
    g_lines.emplace_back(line);
}

// WAYLAND_DISPLAY for one test, and the log lines it writes.
class LayerShell : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("WAYLAND_DISPLAY");
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        g_lines.clear();
        purrl::log::ResetForTesting();
        purrl::log::SetSink(&Collect);
    }
    void TearDown() override {
        purrl::log::SetSink(nullptr);
        if (m_old)
            setenv("WAYLAND_DISPLAY", m_old->c_str(), 1);
        else
            unsetenv("WAYLAND_DISPLAY");
    }
    static void Use(const FakeCompositor& c) { setenv("WAYLAND_DISPLAY", c.Socket().c_str(), 1); }
    static int Lines(const std::string& part) {
        int n = 0;
        for (const std::string& l : g_lines) n += l.find(part) != std::string::npos;
        return n;
    }

private:
    std::optional<std::string> m_old;
};

// The cat's desktop in the layer-shell surface, as the program makes it.
struct LayerDesktop {
    Desktop desktop;
    Window surface{"", true};
    std::unique_ptr<NativeDesktopSurface> native =
        wayland::MakeLayerDesktopSurface(desktop, surface);

    std::vector<RECT> Monitors() const { return desktop.GetMonitors(); }
    void Paint(const RECT& r, COLORREF c) {
        auto dc = surface.GetClientDC();
        dc->FillSolidRect(r, c);
    }
};

}  // namespace

TEST_F(LayerShell, ProbeSaysWhatIsMissing) {
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(wayland::ProbeLayerShell().usable);
    EXPECT_EQ(wayland::ProbeLayerShell().why, "no WAYLAND_DISPLAY");

    setenv("WAYLAND_DISPLAY", "purrl-no-such-compositor", 1);
    const wayland::LayerProbe none = wayland::ProbeLayerShell();
    EXPECT_FALSE(none.usable);
    EXPECT_NE(none.why.find("no Wayland compositor answers"), std::string::npos) << none.why;

    struct Case {
        FakeCompositor::Options options;
        bool usable;
        std::string why;
    };
    const std::vector<Case> cases = {
        {{.layerShell = false}, false, "no zwlr_layer_shell_v1 in the compositor"},
        {{.configure = false}, false, "the test surface got no configure within 1 s"},
        {{}, true, ""},
    };
    for (const Case& c : cases) {
        FakeCompositor compositor(c.options);
        Use(compositor);
        const wayland::LayerProbe p = wayland::ProbeLayerShell();
        EXPECT_EQ(p.usable, c.usable) << c.why;
        EXPECT_EQ(p.why, c.why);
        // The test surface is gone with the probe.
        EXPECT_EQ(compositor.LayerSurfaces(), 0);
    }
}

TEST_F(LayerShell, ShowWithoutTheLayerShellSaysSoAndShowsNothing) {
    FakeCompositor compositor({.layerShell = false});
    Use(compositor);
    LayerDesktop d;
    d.native->Show();
    EXPECT_FALSE(d.native->IsShown());
    EXPECT_EQ(Lines("the cat cannot go on the Wayland desktop: no zwlr_layer_shell_v1"), 1);
}

TEST_F(LayerShell, OneSurfacePerOutputAndTheCatAsHandedOver) {
    FakeCompositor compositor({.width = 640, .height = 480});
    Use(compositor);
    LayerDesktop d;
    d.native->Show();
    ASSERT_TRUE(d.native->IsShown());
    EXPECT_TRUE(d.native->IsTranslucent());
    Pump(2000, [&] { return Lines("the desktop on output FAKE-1") > 0; });
    EXPECT_EQ(Lines("the desktop on output FAKE-1: 640x480 at 0,0, scale 1"), 1);
    EXPECT_EQ(compositor.LayerSurfaces(), 1);
    EXPECT_EQ(d.Monitors(), (std::vector<RECT>{{0, 0, 640, 480}}));
    EXPECT_EQ(d.surface.GetWindowRect(), (RECT{0, 0, 640, 480}));

    // Two images far apart: two subsurfaces, each the image's size.
    d.Paint({100, 100, 130, 120}, RGB(0x12, 0x34, 0x56));
    d.Paint({500, 400, 510, 405}, RGB(0xFF, 0, 0));
    Pump(300);
    std::vector<RECT> shape = d.native->Shape();
    std::sort(shape.begin(), shape.end(),
              [](const RECT& a, const RECT& b) { return a.left < b.left; });
    EXPECT_EQ(shape, (std::vector<RECT>{{100, 100, 130, 120}, {500, 400, 510, 405}}));
    const std::vector<std::uint32_t> px = d.native->Picture({99, 99, 101, 101});
    EXPECT_EQ(px, (std::vector<std::uint32_t>{0, 0, 0, 0xFF123456}));

    // The image moves: the old place is transparent again.
    d.Paint({100, 100, 130, 120}, RGB(0, 0, 0));
    {
        auto dc = d.surface.GetClientDC();
        dc->ClearToTransparent({100, 100, 130, 120});
        dc->FillSolidRect({300, 100, 330, 120}, RGB(0x12, 0x34, 0x56));
    }
    Pump(300);
    EXPECT_EQ(d.native->Picture({100, 100, 101, 101}), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(d.native->Picture({300, 100, 301, 101}), (std::vector<std::uint32_t>{0xFF123456}));
    EXPECT_EQ(d.native->Shape().size(), 2u);

    d.native->Hide();
    EXPECT_FALSE(d.native->IsShown());
    Pump(300, [&] { return compositor.LayerSurfaces() == 0; });
    EXPECT_EQ(compositor.LayerSurfaces(), 0);
}

TEST_F(LayerShell, FollowsTheOutputsScaleAndItsGoing) {
    FakeCompositor compositor({.width = 640, .height = 480});
    Use(compositor);
    LayerDesktop d;
    d.native->Show();
    Pump(2000, [&] { return Lines("the desktop on output FAKE-1") > 0; });

    // At scale 2 the art is 320 x 240, each pixel a 2 x 2 block.
    compositor.SetScale(2);
    Pump(2000, [&] { return Lines("320x240 at 0,0, scale 2") > 0; });
    EXPECT_EQ(Lines("the desktop on output FAKE-1: 320x240 at 0,0, scale 2"), 1);
    EXPECT_EQ(d.Monitors(), (std::vector<RECT>{{0, 0, 320, 240}}));
    d.Paint({10, 10, 11, 11}, RGB(0x12, 0x34, 0x56));
    Pump(300);
    EXPECT_EQ(d.native->Shape(), (std::vector<RECT>{{20, 20, 22, 22}}));
    const std::uint32_t c = 0xFF123456;
    EXPECT_EQ(d.native->Picture({19, 19, 23, 21}),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 0, c, c, 0}));

    // The output goes: no monitor is left, nothing is shown, nothing breaks.
    compositor.RemoveOutput();
    Pump(1000, [&] { return d.Monitors().empty(); });
    EXPECT_TRUE(d.Monitors().empty());
    EXPECT_TRUE(d.native->Shape().empty());
    EXPECT_EQ(compositor.LayerSurfaces(), 0);
    d.Paint({0, 0, 5, 5}, RGB(1, 2, 3));
    Pump(100);
    EXPECT_TRUE(d.native->IsShown());
}

TEST_F(LayerShell, ABrokenConnectionEndsTheSurfaceWithOneLine) {
    FakeCompositor compositor({});
    Use(compositor);
    LayerDesktop d;
    d.native->Show();
    Pump(2000, [&] { return Lines("the desktop on output FAKE-1") > 0; });
    compositor.DropClients();
    Pump(2000, [&] { return !d.native->IsShown(); });
    EXPECT_FALSE(d.native->IsShown());
    EXPECT_EQ(Lines("the Wayland connection of the desktop broke"), 1);
    EXPECT_EQ(d.surface.GetWindowRect(), (RECT{}));
    // The cat drawing on the gone surface, and a later desktop mode.
    d.Paint({0, 0, 5, 5}, RGB(1, 2, 3));
    d.native->Show();
    Pump(2000, [&] { return d.native->IsShown() && !d.Monitors().empty(); });
    EXPECT_TRUE(d.native->IsShown());
}

TEST_F(LayerShell, WithoutTheViewporterTheOutputsBufferChangesWhereTheCatDid) {
    FakeCompositor compositor({.viewporter = false, .width = 320, .height = 200});
    Use(compositor);
    LayerDesktop d;
    d.native->Show();
    Pump(2000, [&] { return Lines("without the viewporter") > 0; });
    EXPECT_EQ(
        Lines("the desktop on output FAKE-1: 320x200 at 0,0, scale 1, without the viewporter"), 1);
    const std::uint32_t c = 0xFF123456;
    // Drawn twice and moved: each of the two buffers catches up on what it
    // missed while the other was shown.
    int was = -1;
    for (int x : {10, 40, 70}) {
        {
            auto dc = d.surface.GetClientDC();
            if (was >= 0) dc->ClearToTransparent({was, 10, was + 4, 14});
            dc->FillSolidRect({x, 10, x + 4, 14}, RGB(0x12, 0x34, 0x56));
        }
        was = x;
        Pump(200);
        const std::vector<std::uint32_t> row = d.native->Picture({0, 11, 320, 12});
        for (int i = 0; i < 320; ++i)
            ASSERT_EQ(row[static_cast<std::size_t>(i)], i >= x && i < x + 4 ? c : 0u)
                << "x " << x << ", pixel " << i;
    }
    EXPECT_TRUE(d.native->Shape().empty());
}
