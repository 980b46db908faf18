#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/log.h"
#include "platform/window/native.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/desktop_surfaces.h"
#include "platform/window/qt/x11/overlay_presenter.h"
#include "platform/window/qt/x11/x11.h"
#include "platform/window/window.h"
#include "platform/window/work_areas.h"

namespace platform::window {

namespace {

// The native window that shows the overlay store. It has no toolkit
// backing store (that would be a second screen-sized copy of the pixels):
// changed pixels go to the X server directly.
class SurfaceWindow : public QWindow {
public:
    // How the window manager is to take the surface.
    enum class Kind {
        // The window type says "desktop" (set on the native window before
        // it is mapped): stacked under every other window, panels included.
        Desktop,
        // A tool window: sway tiles X11 windows of the desktop type like
        // ordinary ones, and floats tool windows.
        Tool,
        // An ordinary window, kept under the others by its BELOW state:
        // KWin's compositor paints every window of the desktop type opaque.
        Below,
        // Not managed at all, put under every window by the surface itself.
        // Without a compositor the surface's shape changes with every step
        // of the cat, and a window manager that frames the window copies
        // each change onto its frame: the X server then reshapes and
        // exposes twice a tick, and the frame's late exposures make the
        // cat be sent twice.
        Unmanaged,
    };
    // The flags keep it undecorated, below, click-through and without
    // focus whatever its kind.
    SurfaceWindow(platform::window::Window* surface, bool translucent, Kind kind)
        : m_surface(surface), m_translucent(translucent), m_kind(kind) {
        Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                                Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
        flags |= kind == Kind::Tool ? Qt::Tool : Qt::Window;
        if (kind == Kind::Unmanaged) flags |= Qt::X11BypassWindowManagerHint;
        setFlags(flags);
        setSurfaceType(QSurface::RasterSurface);
        if (translucent) {
            QSurfaceFormat f = format();
            f.setAlphaBufferSize(8);
            setFormat(f);
        }
        setTitle(QStringLiteral("Purrl! desktop"));
        m_presentTimer.setSingleShot(true);
        QObject::connect(&m_presentTimer, &QTimer::timeout, this, [this] { Present(); });
    }

    bool Translucent() const { return m_translucent; }
    Kind WindowKind() const { return m_kind; }
    // The window's shape, in its device pixels.
    QRegion Shape() const {
        return m_map.Plain() ? m_shape.Shape() : x11::DeviceRegion(m_map, m_shape.Shape());
    }
    const art::SurfaceMap& Map() const { return m_map; }

    // Where the store's art pixels show on each monitor.
    void SetMap(art::SurfaceMap map) {
        m_map = std::move(map);
        if (m_presenter) m_presenter->SetMap(m_map);
    }

    // Makes the native window and what presents on it (before mapping).
    void Prepare() {
        create();
        if (!m_presenter) {
            m_presenter = std::make_unique<x11::OverlayPresenter>(winId(), m_translucent);
            m_presenter->SetMap(m_map);
            // Exposures are rare (a window over the cat moved away), the
            // presenter answers them from the store as it is then.
            m_presenter->SetSource(&m_surface->BackingStore(), &m_shape.Shape());
        }
    }

    // A changed rectangle of the store (surface coordinates), presented
    // once the batch of drawing it belongs to is done.
    void Damaged(const QRect& r) {
        m_dirty += r;
        if (!m_presentTimer.isActive()) m_presentTimer.start(0);
    }

    void Present() {
        m_presentTimer.stop();
        if (m_dirty.isEmpty()) return;
        const gdi::Bitmap& store = m_surface->BackingStore();
        const QRegion dirty = m_dirty.intersected(QRect(0, 0, store.Width(), store.Height()));
        m_dirty = QRegion();
        x11::ShapeTracker::Change change;
        if (!m_translucent) change = m_shape.Update(store, dirty);
        if (m_presenter) m_presenter->Present(store, dirty, change);
    }

    void ResetShape() {
        m_shape.Reset();
        m_dirty = QRegion();
        if (m_presenter) m_presenter->ClearShape();
    }

private:
    platform::window::Window* m_surface;  // (QSurface has a "Window" of its own)
    bool m_translucent;
    Kind m_kind;
    art::SurfaceMap m_map;
    x11::ShapeTracker m_shape;  // in store pixels
    std::unique_ptr<x11::OverlayPresenter> m_presenter;
    QRegion m_dirty;  // changed since the last presentation
    QTimer m_presentTimer;
};

// The kind of window the surface is to be now. Without a compositor it is
// best not managed, but under a file manager's desktop window, which the
// window manager stacks as low as it can, it would be out of sight: there
// it stays a desktop window, which the window manager puts above that one.
// Whether a compositor paints a desktop window's alpha cannot be asked:
// KWin's does not, and is known by its name.
SurfaceWindow::Kind WantedKind(const SurfaceWindow* current, bool translucent, bool xwayland) {
    if (xwayland) return SurfaceWindow::Kind::Tool;
    if (translucent && x11::WindowManagerName() == "KWin") return SurfaceWindow::Kind::Below;
    if (translucent || !x11::Available()) return SurfaceWindow::Kind::Desktop;
    const WId ours = current && current->handle() ? current->winId() : 0;
    return x11::OtherDesktopWindow(ours) ? SurfaceWindow::Kind::Desktop
                                         : SurfaceWindow::Kind::Unmanaged;
}

// The art pixels of monitor `m` wholly inside `native` (a part of the
// monitor in its native pixels): a block that a panel covers even in part
// is not free. An edge of the monitor itself stays where the monitor's art
// rectangle has it.
RECT ArtInside(const art::MonitorScale& m, const RECT& native) {
    const QRect all = m.Art();
    const QRect n = m.Native();
    const int k = m.scale;
    // Whole blocks from the monitor's native origin, rounded inwards.
    auto in = [k](int v, int origin, int artOrigin, bool up) {
        const int d = v - origin;
        return artOrigin + (up ? (d + k - 1) / k : d / k);
    };
    const int left =
        native.left <= n.left() ? all.left() : in(native.left, m.origin.x(), m.artOrigin.x(), true);
    const int top =
        native.top <= n.top() ? all.top() : in(native.top, m.origin.y(), m.artOrigin.y(), true);
    const int right = native.right >= n.left() + n.width()
                          ? all.left() + all.width()
                          : in(native.right, m.origin.x(), m.artOrigin.x(), false);
    const int bottom = native.bottom >= n.top() + n.height()
                           ? all.top() + all.height()
                           : in(native.bottom, m.origin.y(), m.artOrigin.y(), false);
    return {left, top, right, bottom};
}

// Each monitor's work area in art pixels, in the order of the map's
// monitors: what the panels leave free of it.
std::vector<RECT> WorkAreasInArt(const art::SurfaceMap& map) {
    std::vector<RECT> native;
    for (const art::MonitorScale& m : map.monitors) {
        const QRect g = m.Native();
        native.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    const x11::PanelReservations panels = x11::ReadPanelReservations();
    const std::vector<RECT> free =
        MonitorWorkAreas(native, panels.screen, panels.struts, panels.managerWorkArea);
    std::vector<RECT> areas;
    for (std::size_t i = 0; i < map.monitors.size(); ++i)
        areas.push_back(ArtInside(map.monitors[i], free[i]));
    return areas;
}

}  // namespace

// The surface's window: a SurfaceWindow while shown.
class QtDesktopSurface : public NativeDesktopSurface {
public:
    QtDesktopSurface(Desktop& desktop, platform::window::Window& surface);
    ~QtDesktopSurface() override;

    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    bool IsTranslucent() const override;
    std::vector<RECT> Shape() const override;
    std::vector<std::uint32_t> Picture(const RECT& device) const override;

private:
    Desktop& m_desktop;
    platform::window::Window* m_surface;
    QPointer<SurfaceWindow> window;
    QMetaObject::Connection screens;
    // A file manager's desktop window coming or going changes which kind
    // of window the surface must be; looked at once the list settles.
    std::unique_ptr<x11::ClientListWatch> clients;
    QTimer clientsSettled;
    // Panels that come, go or change their reserved edges change where the
    // cat may be; looked at once a burst of such changes settles.
    std::unique_ptr<x11::WorkAreaWatch> panels;
    QTimer panelsSettled;
};

QtDesktopSurface::QtDesktopSurface(Desktop& desktop, platform::window::Window& surface)
    : m_desktop(desktop), m_surface(&surface) {
    clientsSettled.setSingleShot(true);
    clientsSettled.setInterval(250);
    panelsSettled.setSingleShot(true);
    panelsSettled.setInterval(50);
    QObject::connect(&panelsSettled, &QTimer::timeout, [this] {
        if (SurfaceWindow* w = window) m_desktop.SetWorkAreas(WorkAreasInArt(w->Map()));
    });
    QObject::connect(&clientsSettled, &QTimer::timeout, [this] {
        SurfaceWindow* w = window;
        if (w && w->isVisible() && w->WindowKind() != WantedKind(w, w->Translucent(), false))
            Show();
    });
}

QtDesktopSurface::~QtDesktopSurface() {
    Hide();
    delete window.data();
}

std::unique_ptr<NativeDesktopSurface> MakeX11DesktopSurface(Desktop& desktop,
                                                            platform::window::Window& surface) {
    return std::make_unique<QtDesktopSurface>(desktop, surface);
}

void QtDesktopSurface::Show() {
    // On Wayland itself a window cannot be put below the others, kept out of
    // the taskbar or made click-through (the toolkit offers no layer shell):
    // the surface would be an ordinary full-screen window in the way. The cat
    // then runs on the hidden surface, where drawing does nothing.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        purrl::log::Warn(
            "on Wayland itself the cat cannot go on the desktop; without QT_QPA_PLATFORM "
            "it runs through XWayland, where it can");
        return;
    }
    const bool xwayland = x11::ThroughXWayland();
    const bool translucent = x11::CompositorRunning() || xwayland;
    const SurfaceWindow::Kind kind = WantedKind(window, translucent, xwayland);
    if (window && (window->Translucent() != translucent || window->WindowKind() != kind)) {
        // A compositor came or went (the native window needs the other
        // visual), or a file manager's desktop did.
        delete window.data();
    }
    if (!clients && x11::Available() && !xwayland) {
        // A file manager's desktop window is one of the desktop type too:
        // window managers raise it among them when it is clicked (KWin), or
        // map a new one of them below it (mutter). The surface goes back
        // above it whenever the stacking changes.
        clients = std::make_unique<x11::ClientListWatch>(
            [this] { clientsSettled.start(); },
            [this] {
                SurfaceWindow* w = window;
                if (!w || !w->isVisible() || w->WindowKind() == SurfaceWindow::Kind::Unmanaged)
                    return;
                if (const WId above = x11::DesktopWindowAbove(w->winId()))
                    x11::RestackAbove(w->winId(), above);
            });
    }
    if (!panels && x11::Available())
        panels = std::make_unique<x11::WorkAreaWatch>([this] { panelsSettled.start(); });
    const bool created = !window;
    if (created) {
        auto* w = new SurfaceWindow(m_surface, translucent, kind);
        window = w;
        m_surface->SetPresenter([w = QPointer<SurfaceWindow>(w)](const RECT& r) {
            if (w) w->Damaged(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        });
    }
    SurfaceWindow* w = window;
    auto fit = [this, w = QPointer<SurfaceWindow>(w)] {
        if (!w) return;
        // The store is in art pixels over every monitor at its own scale; the
        // window covers the monitors' native pixels, laid out for the ratio
        // of the monitor it is on.
        art::SurfaceMap map = art::SurfaceMap::Over(art::PresentMonitors(), 1);
        const QRect native = map.NativeBounds();
        const QScreen* screen = w->screen();
        const art::MonitorScale* home =
            screen ? art::AtNative(map.monitors, screen->geometry().topLeft())
                   : art::AtNative(map.monitors, native.center());
        const art::MonitorScale place = home ? *home : art::MonitorScale::Of(nullptr);
        map.dpr = place.dpr;
        const QRect all = map.ArtBounds();
        const RECT r{all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
        m_surface->SetGeometry(r, r);
        // The cat keeps to what the monitors show, not to their bounding box.
        std::vector<RECT> monitors;
        for (const art::MonitorScale& m : map.monitors) {
            const QRect g = m.Art();
            monitors.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        }
        m_desktop.SetMonitors(std::move(monitors));
        m_desktop.SetWorkAreas(WorkAreasInArt(map));
        // A partly covered last logical pixel is one more: the window covers
        // every native pixel of the monitors (what lies beyond is off the root).
        const QPointF tl = place.NativeToLogical(native.topLeft());
        w->setGeometry(
            QRect(tl.toPoint(), QSize(static_cast<int>(std::ceil(native.width() / map.dpr)),
                                      static_cast<int>(std::ceil(native.height() / map.dpr)))));
        w->SetMap(std::move(map));
        w->ResetShape();
        m_surface->UpdateWindow();
    };
    fit();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        QObject::disconnect(screens);
        screens = QObject::connect(primary, &QScreen::virtualGeometryChanged, w, fit);
    }
    if (created) {
        // A monitor plugged in or unplugged while the cat is out: the surface
        // covers the new virtual screen once the screen list has settled.
        // These go with the widget at the end of desktop mode.
        const auto settled = [w = QPointer<SurfaceWindow>(w), fit] {
            if (w) QTimer::singleShot(0, w, fit);
        };
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, w,
                         [settled](QScreen*) { settled(); });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, w,
                         [settled](QScreen*) { settled(); });
        // On a monitor of another ratio the window needs another logical
        // geometry to cover the same native pixels.
        QObject::connect(w, &QWindow::screenChanged, w, [settled](QScreen*) { settled(); });
        QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, w,
                         [this, w = QPointer<SurfaceWindow>(w), fit, settled](QScreen* primary) {
                             // The old primary screen's signal may have gone with it.
                             if (!w || !primary) return;
                             QObject::disconnect(screens);
                             screens = QObject::connect(primary, &QScreen::virtualGeometryChanged,
                                                        w, fit);
                             settled();
                         });
    }
    if (!w->isVisible()) {
        w->Prepare();
        if (x11::Available() && kind != SurfaceWindow::Kind::Unmanaged) {
            if (kind == SurfaceWindow::Kind::Desktop) x11::SetDesktopWindowType(w->winId());
            if (kind == SurfaceWindow::Kind::Below) x11::SetNormalWindowType(w->winId());
            x11::SetSkipTaskbarAndPager(w->winId());
        }
        w->show();
        if (kind == SurfaceWindow::Kind::Unmanaged) x11::LowerToBottom(w->winId());
        if (x11::Available()) {
            // The window manager reparents some time after mapping; shape
            // its frame once it is there, and again in case it came late.
            const WId id = w->winId();
            for (int ms : {0, 100, 500, 1500})
                QTimer::singleShot(ms, w, [id] { x11::ClearInputShapeWithFrame(id); });
        }
    }
}

void QtDesktopSurface::Hide() {
    clients.reset();
    clientsSettled.stop();
    panels.reset();
    panelsSettled.stop();
    if (SurfaceWindow* w = window) {
        QObject::disconnect(screens);
        // The native window goes too: every desktop mode picks the visual
        // for the compositor of its time.
        w->hide();
        delete w;
    }
}

bool QtDesktopSurface::IsShown() const {
    return window && window->isVisible();
}

std::vector<std::uint32_t> QtDesktopSurface::Picture(const RECT& device) const {
    const QRect d(device.left, device.top, device.right - device.left, device.bottom - device.top);
    std::vector<std::uint32_t> out(d.isEmpty() ? 0 : static_cast<size_t>(d.width()) * d.height());
    SurfaceWindow* w = window;
    if (!w || out.empty()) return out;
    std::vector<std::uint32_t> row;
    for (const art::SurfaceMap::Piece& piece : w->Map().Pieces(d)) {
        const QRect part = piece.clip.intersected(d);
        if (part.isEmpty()) continue;
        row.resize(static_cast<size_t>(part.width()));
        for (int y = part.top(); y <= part.bottom(); ++y) {
            x11::ComposeDevice(m_surface->BackingStore(), piece,
                               QRect(part.left(), y, part.width(), 1), row.data());
            std::copy(row.begin(), row.end(),
                      out.begin() + static_cast<long>(y - d.top()) * d.width() +
                          (part.left() - d.left()));
        }
    }
    return out;
}

std::vector<RECT> QtDesktopSurface::Shape() const {
    std::vector<RECT> out;
    if (window)
        for (const QRect& r : window->Shape())
            out.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}

bool QtDesktopSurface::IsTranslucent() const {
    return window && window->Translucent();
}

}  // namespace platform::window
