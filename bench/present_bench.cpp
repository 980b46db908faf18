// Getting the cat's changed pixels to the screen, through the window layer's
// public windows only, so the figures hold whatever presents them inside:
//  - BM_PresentView: the cat window (a view in a frame); one tick's worth of
//    change, the last 40 x 40 image erased and the next drawn beside it;
//  - BM_PresentDesktop: the same on the desktop surface, in desktop mode;
//  - BM_DesktopSurfaceMemory: what showing the desktop surface costs in memory
//    (PSS, USS and the peak resident size, growth over the process before it
//    was shown), once the cat has been everywhere on the screen;
//  - BM_DesktopSurfaceServerMemory: what showing it costs the X server, the
//    window manager and the compositor: the pixmaps the X server holds for
//    all its clients (X-Resource; a redirected window's pixmaps included),
//    and the X server's resident size when PURRL_XSERVER_PID names it,
//    while the cat walks every part of the screen.
// Each iteration ends with a round trip to the X server, so the server has
// taken every request of that present: the wall time is the latency to the
// screen; the CPU time is this process's share. Meaningful on an X server
// (bench/present_bench.sh runs it under Xvfb at several screen sizes); on
// the offscreen platform presenting is only a copy into a toolkit image.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define PURRL_BENCH_XCB 1
#endif
#if __has_include(<xcb/res.h>)
#include <xcb/res.h>
#define PURRL_BENCH_XRES 1
#endif

#include "platform/window/desktop_surface.h"
#include "platform/window/frame.h"
#include "platform/window/view.h"

using namespace platform::window;

namespace {

// Every posted event, zero timer and paint the toolkit has pending, then a
// round trip so that the server has done its part too.
void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents(QEventLoop::AllEvents);
#ifdef PURRL_BENCH_XCB
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
#endif
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::string ScreenLabel() {
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    return QGuiApplication::platformName().toStdString() + " " + std::to_string(g.width()) + "x" +
           std::to_string(g.height());
}

// One tick of change on a window: the last image cleared (to the window's
// background, or transparent on the desktop), the next one drawn 8 pixels on,
// wrapping within `area`.
class Walker {
public:
    explicit Walker(RECT area) : m_area(area), m_at{area.left, area.top} {}
    void Step(Window& w, bool overlay) {
        auto dc = w.GetClientDC();
        const RECT last{m_at.x, m_at.y, m_at.x + 40, m_at.y + 40};
        if (overlay)
            dc->ClearToTransparent(last);
        else
            dc->FillSolidRect(last, RGB(0xC0, 0xC0, 0xC0));
        m_at.x += 8;
        if (m_at.x + 40 > m_area.right) {
            m_at.x = m_area.left;
            m_at.y += 40;
            if (m_at.y + 40 > m_area.bottom) m_at.y = m_area.top;
        }
        m_lit = !m_lit;
        dc->FillSolidRect(RECT{m_at.x, m_at.y, m_at.x + 40, m_at.y + 40},
                          m_lit ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }

private:
    RECT m_area;
    POINT m_at;
    bool m_lit = false;
};

void BM_PresentView(benchmark::State& state) {
    FrameWnd frame;
    View view("CatView");
    frame.SetActiveView(&view);
    if (!frame.Create("Purrl!", 95)) return state.SkipWithError("no frame");
    frame.ShowWindow(SW_SHOWNORMAL);
    Pump(300);
    const RECT client = view.GetClientRect();
    if (client.right < 80 || client.bottom < 80) return state.SkipWithError("no client area");
    Walker walker(client);
    for (auto _ : state) {
        walker.Step(view, false);
        Settle();
    }
    state.SetLabel(ScreenLabel());
    frame.DestroyWindow();
    Pump(50);
}

void BM_PresentDesktop(benchmark::State& state) {
    Desktop desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    Pump(300);
    Window& w = surface.Surface();
    const RECT all = w.GetClientRect();
    if (all.right < 80 || all.bottom < 80) return state.SkipWithError("no surface");
    Walker walker(RECT{all.right / 4, all.bottom / 4, all.right / 2, all.bottom / 2});
    for (auto _ : state) {
        walker.Step(w, true);
        Settle();
    }
    state.SetLabel(ScreenLabel() + (surface.IsTranslucent() ? " translucent" : " shaped"));
    surface.Hide();
    Pump(50);
}

// kB of PSS, USS (private pages) and the peak RSS of this process.
struct Memory {
    double pss = 0, uss = 0, hwm = 0;
};
Memory ReadMemory() {
    Memory m;
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string key;
    double kb = 0;
    std::string line;
    while (std::getline(rollup, line)) {
        std::istringstream in(line);
        if (!(in >> key >> kb)) continue;
        if (key == "Pss:") m.pss = kb;
        if (key == "Private_Clean:" || key == "Private_Dirty:") m.uss += kb;
    }
    std::ifstream status("/proc/self/status");
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) m.hwm = std::atof(line.c_str() + 6);
    return m;
}

// One showing of the desktop surface over the whole screen: the cat's image
// walked across every part of it, presented tick by tick, then hidden again.
// Counters in MB: growth while shown, and what is left after hiding.
void BM_DesktopSurfaceMemory(benchmark::State& state) {
    Desktop desktop;
    for (auto _ : state) {
        Pump(50);
        const Memory before = ReadMemory();
        DesktopSurface surface(desktop);
        surface.Show();
        Pump(200);
        Window& w = surface.Surface();
        const RECT all = w.GetClientRect();
        // Strides of a screen's tenth: the cat has been in every part of it.
        for (LONG y = 0; y + 40 <= all.bottom; y += std::max<LONG>(40, all.bottom / 10))
            for (LONG x = 0; x + 40 <= all.right; x += std::max<LONG>(40, all.right / 10)) {
                auto dc = w.GetClientDC();
                dc->FillSolidRect(RECT{x, y, x + 40, y + 40}, RGB(255, 255, 255));
                dc.reset();
                Settle();
            }
        Pump(200);
        const Memory shown = ReadMemory();
        const bool translucent = surface.IsTranslucent();
        surface.Hide();
        Pump(200);
        const Memory hidden = ReadMemory();
        state.counters["pss_MB"] = (shown.pss - before.pss) / 1024;
        state.counters["uss_MB"] = (shown.uss - before.uss) / 1024;
        state.counters["peak_MB"] = (shown.hwm - before.hwm) / 1024;
        state.counters["kept_pss_MB"] = (hidden.pss - before.pss) / 1024;
        state.SetLabel(ScreenLabel() + (translucent ? " translucent" : " shaped"));
    }
}

#ifdef PURRL_BENCH_XRES
// Bytes of pixmaps the X server holds for all its clients: this process's,
// the window manager's frames and the compositor's (X-Resource), a
// redirected window's backing pixmap among them.
double ServerPixmapBytes(xcb_connection_t* c) {
    double bytes = 0;
    xcb_res_query_clients_reply_t* r =
        xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr);
    if (!r) return -1;
    const xcb_res_client_t* clients = xcb_res_query_clients_clients(r);
    const int n = xcb_res_query_clients_clients_length(r);
    std::vector<xcb_res_query_client_pixmap_bytes_cookie_t> asked;
    for (int i = 0; i < n; ++i)
        asked.push_back(xcb_res_query_client_pixmap_bytes(c, clients[i].resource_base));
    for (auto cookie : asked) {
        xcb_res_query_client_pixmap_bytes_reply_t* b =
            xcb_res_query_client_pixmap_bytes_reply(c, cookie, nullptr);
        if (b) bytes += b->bytes + 4294967296.0 * b->bytes_overflow;
        std::free(b);
    }
    std::free(r);
    return bytes;
}

// kB resident and peak resident of another process (the X server).
std::pair<double, double> ResidentOf(const char* pid) {
    double rss = 0, hwm = 0;
    if (!pid) return {0, 0};
    std::ifstream status(std::string("/proc/") + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atof(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) hwm = std::atof(line.c_str() + 6);
    }
    return {rss, hwm};
}

// The desktop surface's cost in the X server and its other clients: the
// cat's image (a sleeping cat's size, 40 x 40) jumps through every part of
// the screen, then walks a stretch 8 pixels a tick across the cells of
// the surface's windows. Counters in MB over the server before the
// surface was shown: the pixmaps at the end and at their highest after
// any step, the X server's resident size at the end and its peak's growth.
void BM_DesktopSurfaceServerMemory(benchmark::State& state) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return state.SkipWithError("not on an X server");
    xcb_connection_t* c = x11->connection();
    const char* server = std::getenv("PURRL_XSERVER_PID");
    Desktop desktop;
    for (auto _ : state) {
        Pump(300);
        const double before = ServerPixmapBytes(c);
        const auto [rssBefore, hwmBefore] = ResidentOf(server);
        double peak = 0;
        DesktopSurface surface(desktop);
        surface.Show();
        Pump(300);
        Window& w = surface.Surface();
        const RECT all = w.GetClientRect();
        auto sample = [&] {
            Settle();
            peak = std::max(peak, ServerPixmapBytes(c) - before);
        };
        RECT last{};
        auto draw = [&](LONG x, LONG y) {
            auto dc = w.GetClientDC();
            dc->ClearToTransparent(last);
            last = RECT{x, y, x + 40, y + 40};
            dc->FillSolidRect(last, RGB(255, 255, 255));
            dc.reset();
            sample();
        };
        for (LONG y = 0; y + 40 <= all.bottom; y += std::max<LONG>(40, all.bottom / 10))
            for (LONG x = 0; x + 40 <= all.right; x += std::max<LONG>(40, all.right / 10))
                draw(x, y);
        for (LONG x = all.right / 3; x + 40 <= all.right && x < all.right / 3 + 600; x += 8)
            draw(x, all.bottom / 2);
        // The window manager and the compositor take their time over new
        // and moved windows.
        Pump(500);
        const double end = ServerPixmapBytes(c) - before;
        peak = std::max(peak, end);
        const auto [rss, hwm] = ResidentOf(server);
        const bool translucent = surface.IsTranslucent();
        surface.Hide();
        Pump(200);
        state.counters["pixmaps_MB"] = end / 1048576;
        state.counters["pixmaps_peak_MB"] = peak / 1048576;
        if (server) {
            state.counters["server_rss_MB"] = (rss - rssBefore) / 1024;
            state.counters["server_peak_MB"] = (hwm - hwmBefore) / 1024;
        }
        state.SetLabel(ScreenLabel() + (translucent ? " translucent" : " shaped"));
    }
}
#endif

// First and once: a later showing would find the allocator's pages there.
BENCHMARK(BM_DesktopSurfaceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
#ifdef PURRL_BENCH_XRES
BENCHMARK(BM_DesktopSurfaceServerMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_PresentView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentDesktop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt wants a private runtime folder; never the user's.
    const std::string runtime = "/tmp/purrl-present-bench-" + std::to_string(getpid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rmdir(runtime.c_str());
    return 0;
}
