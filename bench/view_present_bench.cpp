// Presenting a cat-sized change of the cat window on the X server DISPLAY
// names: straight from the store (the X11 path) against the toolkit's
// backing store, whose shared image waits a round trip before it is painted
// over again. Draw, then one turn of the event loop, as a tick does.
// Skipped without an X server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "platform/window/frame.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/view.h"

namespace {

using namespace platform::window;

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Arg 1: straight from the store; 0: through the toolkit's backing store.
void BM_PresentSprite(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X server (DISPLAY)");
        return;
    }
    FrameWnd frame;
    View view("BenchView");
    frame.SetActiveView(&view);
    frame.Create("Purrl!", 95);
    frame.SetWindowPos(HWND_TOP, 50, 50, 640, 480, SWP_NOZORDER);
    frame.ShowWindow(SW_SHOWNORMAL);
    Pump(200);
    QWidget* w = ViewAccess::Widget(view);
    if (!state.range(0)) {
        w->setAttribute(Qt::WA_PaintOnScreen, false);
        w->update();
        Pump(50);
    }
    // A 3x cat: 96 x 96 pixels, erased and drawn a little further on.
    LONG x = 100;
    COLORREF colour = RGB(200, 200, 200);
    for (auto _ : state) {
        {
            auto dc = view.GetClientDC();
            dc->FillSolidRect(RECT{x, 100, x + 96, 196}, colour);
        }
        QApplication::processEvents();
        x = x < 400 ? x + 4 : 100;
        colour ^= 0x00ffffff;
    }
}
BENCHMARK(BM_PresentSprite)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
