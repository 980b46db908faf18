// By hand on a real X display: a frame whose view shows a moving square, and
// the desktop surface with a second square running over the desktop.
//   window_demo [--seconds N] [--cycle]
// --cycle minimises the window itself after 2 s and restores it after 4 s;
// --restore-after N shows it normally after N s (minimise it by hand).
// Right click in the window: a popup; minimising: the window hides after a
// moment (the square on the desktop goes on). Look at it with
// `import -window root shot.png`.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/window/desktop_surface.h"
#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/notify_icon.h"
#include "platform/window/popup_menu.h"
#include "platform/window/qt/x11/x11.h"
#include "platform/window/session.h"
#include "platform/window/view.h"

using namespace platform::window;

namespace {

class SquareView : public View {
public:
    SquareView() : View("DemoView") { m_crBackground = RGB(0xC0, 0xC0, 0xC0); }
    POINT pos{10, 10};
    POINT step{4, 3};
    RECT last{};

    void Tick() {
        // Erase as the cat does: repaint the old rectangle at once.
        InvalidateRect(&last, TRUE);
        UpdateWindow();
        const RECT c = GetClientRect();
        if (pos.x + 40 >= c.right || pos.x <= 0) step.x = -step.x;
        if (pos.y + 40 >= c.bottom || pos.y <= 0) step.y = -step.y;
        pos.x += step.x;
        pos.y += step.y;
        last = RECT{pos.x, pos.y, pos.x + 40, pos.y + 40};
        auto dc = GetClientDC();
        dc->FillSolidRect(last, RGB(0x80, 0, 0));
    }

protected:
    void OnTimer(UINT) override { Tick(); }
    void OnRButtonDown(UINT, POINT pt) override {
        auto menu = ParseMenuTemplate("popup \"x\"\n item 1 \"&Hello\"\n item 2 \"&Quit\"\nend\n");
        ClientToScreen(&pt);
        TrackPopupMenu(menu->GetSubMenu(0), TPM_RIGHTBUTTON, pt.x, pt.y, 0, GetParentFrame());
    }
};

class DemoFrame : public FrameWnd {
protected:
    void OnSize(UINT type, int cx, int cy) override {
        std::printf("size %u %dx%d\n", type, cx, cy);
        if (type == SIZE_MINIMIZED) ShowWindow(SW_HIDE);
    }
    void PostNcDestroy() override { PostQuitMessage(0); }
};

Desktop* g_desktop = nullptr;
POINT g_desk{200, 520};
RECT g_deskLast{};

void DesktopTick(Window*, UINT, UINT, DWORD) {
    Window* s = g_desktop->GetDesktopWindow();
    s->InvalidateRect(&g_deskLast, TRUE);
    s->UpdateWindow();
    g_desk.x = (g_desk.x + 6) % 1000;
    g_deskLast = RECT{g_desk.x, g_desk.y, g_desk.x + 48, g_desk.y + 48};
    auto dc = s->GetWindowDC();
    dc->FillSolidRect(g_deskLast, RGB(0, 0x80, 0));
    dc->FillSolidRect(RECT{g_desk.x + 12, g_desk.y + 12, g_desk.x + 36, g_desk.y + 36},
                      RGB(255, 255, 0));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int seconds = 0;
    bool cycle = false;
    int restoreAfter = 0;  // seconds; the window manager minimises meanwhile
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--cycle")) cycle = true;
        if (!std::strcmp(argv[i], "--restore-after") && i + 1 < argc)
            restoreAfter = std::atoi(argv[i + 1]);
    }

    Desktop desktop;
    g_desktop = &desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    std::printf("platform %s, compositor %s, surface %s\n",
                QGuiApplication::platformName().toUtf8().constData(),
                x11::CompositorRunning() ? "yes" : "no",
                surface.IsTranslucent() ? "translucent" : "shape mask");

    DemoFrame frame;
    SquareView view;
    frame.SetActiveView(&view);
    frame.Create("Purrl! window demo", 95);
    frame.Commands().OnCommand(2, [&] { frame.SendMessage(WM_CLOSE, 0, 0); });
    frame.Commands().OnCommand(1, [] { std::printf("hello\n"); });
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = RECT{300, 150, 700, 450};
    frame.SetWindowPlacement(&wp);
    view.SetTimer(99, 120);
    SetTimer(nullptr, 0, 120, DesktopTick);

    if (cycle) {
        QTimer::singleShot(2000, [&] { frame.ShowWindow(SW_MINIMIZE); });
        QTimer::singleShot(4000, [&] {
            std::printf("before restore: iconic %d visible %d\n", frame.IsIconic(),
                        frame.IsWindowVisible());
            frame.ShowWindow(SW_SHOWNORMAL);
        });
    }
    // A tray icon (drawn here) whose host events are printed as mouse messages.
    QByteArray png;
    {
        QImage img(22, 22, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.fillRect(3, 3, 16, 16, QColor(0x80, 0, 0));
        p.end();
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    IconResource icon{
        nullptr,
        1,
        {platform::module::Bytes(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                 static_cast<std::size_t>(png.size()))}};
    NOTIFYICONDATA nid;
    nid.hWnd = &frame;
    nid.uID = 246;
    nid.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    nid.uCallbackMessage = WM_USER;
    nid.hIcon = &icon;
    std::snprintf(nid.szTip, sizeof nid.szTip, "Purrl!");
    frame.OnMessage(WM_USER, [](WPARAM id, LPARAM mouse) -> LRESULT {
        std::printf("tray %u: 0x%04x\n", static_cast<unsigned>(id), static_cast<unsigned>(mouse));
        std::fflush(stdout);
        return 1;
    });
    std::printf("tray add: %d\n", Shell_NotifyIconA(NIM_ADD, &nid));
    if (restoreAfter > 0)
        QTimer::singleShot(restoreAfter * 1000, [&] { frame.ShowWindow(SW_SHOWNORMAL); });
    InstallQuitHandlers([&] { frame.SendMessage(WM_CLOSE, 0, 0); });
    if (seconds > 0) QTimer::singleShot(seconds * 1000, [&] { frame.SendMessage(WM_CLOSE, 0, 0); });
    const int rc = RunMessageLoop();
    Shell_NotifyIconA(NIM_DELETE, &nid);
    frame.GetWindowPlacement(&wp);
    std::printf("placement %u (%d,%d)-(%d,%d)\n", wp.showCmd, wp.rcNormalPosition.left,
                wp.rcNormalPosition.top, wp.rcNormalPosition.right, wp.rcNormalPosition.bottom);
    return rc;
}
