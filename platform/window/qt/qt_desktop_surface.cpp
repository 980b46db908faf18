#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/base/log.h"
#include "platform/window/native.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/desktop_surfaces.h"
#include "platform/window/qt/x11/overlay_presenter.h"
#include "platform/window/qt/x11/x11.h"
#include "platform/window/surface_tiles.h"
#include "platform/window/window.h"
#include "platform/window/work_areas.h"

namespace platform::window {

namespace {

// How the window manager is to take the surface's windows.
enum class Kind {
    // The window type says "desktop" (set on the native window before it
    // is mapped): stacked under every other window, panels included.
    Desktop,
    // A tool window: sway tiles X11 windows of the desktop type like
    // ordinary ones, and floats tool windows.
    Tool,
    // An ordinary window, kept under the others by its BELOW state: KWin's
    // compositor paints every window of the desktop type opaque.
    Below,
    // Not managed at all, put under every window by the surface itself.
    // Without a compositor the surface's shape changes with every step of
    // the cat, and a window manager that frames the window copies each
    // change onto its frame: the X server then reshapes and exposes twice a
    // tick, and the frame's late exposures make the cat be sent twice.
    Unmanaged,
};

// One tile of the surface: a native window over one place of its device
// pixels. It has no toolkit backing store (that would be a second copy of
// the pixels): changed pixels go to the X server directly.
class TileWindow : public QWindow {
public:
    // The flags keep it undecorated, below, click-through and without
    // focus whatever its kind.
    TileWindow(bool translucent, Kind kind) : m_translucent(translucent) {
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
    }

    // Over the surface's device pixels `place`, on the monitor that shows
    // them, in the logical pixels that cover them there. At a fractional
    // ratio the toolkit's rounding may leave a device pixel out at the far
    // edges: a logical pixel more overlaps the next tile, which shows the
    // same pixels there.
    void Place(const art::SurfaceMap& map, const QRect& place) {
        const QRect native = place.translated(map.nativeOrigin);
        const art::MonitorScale* on = art::AtNative(map.monitors, native.center());
        const art::MonitorScale m = on ? *on : art::MonitorScale::Of(nullptr);
        const QPointF tl = m.NativeToLogical(native.topLeft());
        const QPointF br = m.NativeToLogical(
            QPointF(native.left() + native.width(), native.top() + native.height()));
        const QPoint from(static_cast<int>(std::floor(tl.x())),
                          static_cast<int>(std::floor(tl.y())));
        const int more = m.dpr == std::floor(m.dpr) ? 0 : 1;
        const QSize size(static_cast<int>(std::ceil(br.x())) - from.x() + more,
                         static_cast<int>(std::ceil(br.y())) - from.y() + more);
        if (m.screen && screen() != m.screen) setScreen(const_cast<QScreen*>(m.screen));
        setGeometry(QRect(from, size));
        // Where that puts it when no X server can be asked (offscreen): the
        // toolkit's own rounding of those logical pixels.
        const QPointF d = m.LogicalToNative(QPointF(from));
        m_device = QRect(QPoint(qRound(d.x()), qRound(d.y())) - map.nativeOrigin,
                         QSize(qRound(size.width() * m.dpr), qRound(size.height() * m.dpr)));
        if (m_presenter) m_presenter->SetPlace(m_device);
    }

    // Makes the native window and what presents on it (before mapping).
    void Prepare(const art::SurfaceMap& map, const gdi::Bitmap* store, const QRegion* shape) {
        create();
        m_presenter = std::make_unique<x11::OverlayPresenter>(winId(), m_translucent);
        m_presenter->SetMap(map);
        m_presenter->SetPlace(m_device);
        // Exposures are rare (a window over the cat moved away), the
        // presenter answers them from the store as it is then.
        m_presenter->SetSource(store, shape);
    }

    x11::OverlayPresenter* Presenter() { return m_presenter.get(); }

private:
    bool m_translucent;
    QRect m_device;  // the surface's device pixels it covers
    std::unique_ptr<x11::OverlayPresenter> m_presenter;
};

// The surface on screen: its tiles where something is painted, each a
// window of the same kind, and what they present together.
class SurfaceWindows : public QObject {
public:
    SurfaceWindows(platform::window::Window* surface, bool translucent, Kind kind)
        : m_surface(surface),
          m_translucent(translucent),
          m_kind(kind),
          m_tiles(kind == Kind::Tool ? kWhole : SurfaceTiles::kCell) {
        m_presentTimer.setSingleShot(true);
        QObject::connect(&m_presentTimer, &QTimer::timeout, this, [this] { Present(); });
    }
    ~SurfaceWindows() override { DropTiles(); }

    bool Translucent() const { return m_translucent; }
    Kind WindowKind() const { return m_kind; }
    bool Shown() const { return m_shown; }
    // The painted pixels, in the surface's device pixels.
    QRegion Shape() const {
        return m_map.Plain() ? m_shape.Shape().translated(m_map.artOrigin - m_map.nativeOrigin)
                             : x11::DeviceRegion(m_map, m_shape.Shape());
    }
    const art::SurfaceMap& Map() const { return m_map; }
    std::vector<WId> Ids() const {
        std::vector<WId> ids;
        for (TileWindow* t : m_windows) ids.push_back(t->winId());
        return ids;
    }

    // Where the store's art pixels show on each monitor. The tiles start
    // afresh over the monitors as they are now.
    void SetMap(art::SurfaceMap map) {
        m_map = std::move(map);
        DropTiles();
        std::vector<QRect> device;
        if (m_kind == Kind::Tool) {
            device.push_back(m_map.NativeBounds().translated(-m_map.nativeOrigin));
        } else {
            for (const art::MonitorScale& m : m_map.monitors)
                device.push_back(m.Native().translated(-m_map.nativeOrigin));
        }
        std::vector<RECT> areas;
        for (const QRect& d : device)
            areas.push_back({d.left(), d.top(), d.left() + d.width(), d.top() + d.height()});
        m_tiles.SetAreas(std::move(areas));
        m_shape.Reset();
        m_dirty = QRegion();
        if (m_shown) Apply(m_tiles.Update({}));
    }

    void Show() {
        if (m_shown) return;
        m_shown = true;
        Apply(m_tiles.Update(Painted()));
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
        // The painted pixels decide where tiles are needed, with a
        // compositor too.
        const x11::ShapeTracker::Change change = m_shape.Update(store, dirty);
        if (m_shown && (!change.added.isEmpty() || !change.removed.isEmpty()))
            Apply(m_tiles.Update(Painted()));
        for (TileWindow* t : m_windows)
            if (t->Presenter()) t->Presenter()->Present(store, dirty, change);
    }

    // Restacks each tile above any other desktop window stacked over it.
    void KeepAbove(const std::function<void(WId, const std::vector<WId>&)>& restack) const {
        const std::vector<WId> ours = Ids();
        for (WId id : ours) restack(id, ours);
    }

private:
    // Through XWayland the Wayland compositor places every window it
    // manages itself (sway centres floating ones, whatever they ask), so
    // there the surface stays one window over all the monitors.
    static constexpr LONG kWhole = LONG{1} << 24;

    std::vector<RECT> Painted() const {
        std::vector<RECT> out;
        for (const QRect& r : Shape())
            out.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
        return out;
    }

    void Apply(const std::vector<SurfaceTiles::Change>& changes) {
        using K = SurfaceTiles::Change::Kind;
        for (const SurfaceTiles::Change& c : changes) {
            const QRect place(c.place.left, c.place.top, c.place.right - c.place.left,
                              c.place.bottom - c.place.top);
            if (c.kind == K::Create) {
                m_windows.push_back(MakeTile(place));
            } else if (c.kind == K::Move) {
                // A spare: empty, so nothing shows while it goes. Its
                // pixels follow once the X server reports it there (the
                // window manager moves a managed one when it gets to it).
                m_windows[c.tile]->Place(m_map, place);
            } else {
                TileWindow* t = m_windows[c.tile];
                m_windows.erase(m_windows.begin() + static_cast<long>(c.tile));
                t->hide();
                delete t;
            }
        }
    }

    TileWindow* MakeTile(const QRect& place) {
        auto* t = new TileWindow(m_translucent, m_kind);
        t->Place(m_map, place);
        t->Prepare(m_map, &m_surface->BackingStore(), &m_shape.Shape());
        const WId id = t->winId();
        if (x11::Available() && m_kind != Kind::Unmanaged) {
            if (m_kind == Kind::Desktop) x11::SetDesktopWindowType(id);
            if (m_kind == Kind::Below) x11::SetNormalWindowType(id);
            x11::SetSkipTaskbarAndPager(id);
        }
        t->show();
        if (m_kind == Kind::Unmanaged) x11::LowerToBottom(id);
        if (x11::Available()) {
            // The window manager reparents some time after mapping; shape
            // its frame once it is there, and again in case it came late.
            for (int ms : {0, 100, 500, 1500})
                QTimer::singleShot(ms, t, [id] { x11::ClearInputShapeWithFrame(id); });
        }
        return t;
    }

    void DropTiles() {
        for (TileWindow* t : m_windows) {
            t->hide();
            delete t;
        }
        m_windows.clear();
    }

    platform::window::Window* m_surface;  // (QSurface has a "Window" of its own)
    bool m_translucent;
    Kind m_kind;
    bool m_shown = false;
    art::SurfaceMap m_map;
    x11::ShapeTracker m_shape;  // in store pixels
    SurfaceTiles m_tiles;
    std::vector<TileWindow*> m_windows;  // in the order of m_tiles
    QRegion m_dirty;                     // changed since the last presentation
    QTimer m_presentTimer;
};

// The kind of window the surface is to be now. Without a compositor it is
// best not managed, but under a file manager's desktop window, which the
// window manager stacks as low as it can, it would be out of sight: there
// it stays a desktop window, which the window manager puts above that one.
// Whether a compositor paints a desktop window's alpha cannot be asked:
// KWin's does not, and is known by its name.
Kind WantedKind(const SurfaceWindows* current, bool translucent, bool xwayland) {
    if (xwayland) return Kind::Tool;
    if (translucent && x11::WindowManagerName() == "KWin") return Kind::Below;
    if (translucent || !x11::Available()) return Kind::Desktop;
    return x11::OtherDesktopWindow(current ? current->Ids() : std::vector<WId>{}) ? Kind::Desktop
                                                                                  : Kind::Unmanaged;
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

// The surface's windows, while shown.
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
    QPointer<SurfaceWindows> window;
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
        if (SurfaceWindows* w = window) m_desktop.SetWorkAreas(WorkAreasInArt(w->Map()));
    });
    QObject::connect(&clientsSettled, &QTimer::timeout, [this] {
        SurfaceWindows* w = window;
        if (w && w->Shown() && w->WindowKind() != WantedKind(w, w->Translucent(), false)) Show();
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
    const Kind kind = WantedKind(window, translucent, xwayland);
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
                SurfaceWindows* w = window;
                if (!w || !w->Shown() || w->WindowKind() == Kind::Unmanaged) return;
                w->KeepAbove([](WId tile, const std::vector<WId>& ours) {
                    if (const WId above = x11::DesktopWindowAbove(tile, ours))
                        x11::RestackAbove(tile, above);
                });
            });
    }
    if (!panels && x11::Available())
        panels = std::make_unique<x11::WorkAreaWatch>([this] { panelsSettled.start(); });
    const bool created = !window;
    if (created) {
        auto* w = new SurfaceWindows(m_surface, translucent, kind);
        window = w;
        m_surface->SetPresenter([w = QPointer<SurfaceWindows>(w)](const RECT& r) {
            if (w) w->Damaged(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        });
    }
    SurfaceWindows* w = window;
    auto fit = [this, w = QPointer<SurfaceWindows>(w)] {
        if (!w) return;
        // The store is in art pixels over every monitor at its own scale;
        // each tile covers native pixels of one monitor.
        art::SurfaceMap map = art::SurfaceMap::Over(art::PresentMonitors(), 1);
        const QScreen* primary = QGuiApplication::primaryScreen();
        const art::MonitorScale* home = art::AtNative(
            map.monitors, primary ? primary->geometry().topLeft() : map.NativeBounds().center());
        map.dpr = home ? home->dpr : 1;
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
        w->SetMap(std::move(map));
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
        const auto settled = [w = QPointer<SurfaceWindows>(w), fit] {
            if (w) QTimer::singleShot(0, w, fit);
        };
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, w,
                         [settled](QScreen*) { settled(); });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, w,
                         [settled](QScreen*) { settled(); });
        QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, w,
                         [this, w = QPointer<SurfaceWindows>(w), fit, settled](QScreen* primary) {
                             // The old primary screen's signal may have gone with it.
                             if (!w || !primary) return;
                             QObject::disconnect(screens);
                             screens = QObject::connect(primary, &QScreen::virtualGeometryChanged,
                                                        w, fit);
                             settled();
                         });
    }
    // The tiles are made, typed and mapped as they are needed.
    w->Show();
}

void QtDesktopSurface::Hide() {
    clients.reset();
    clientsSettled.stop();
    panels.reset();
    panelsSettled.stop();
    if (SurfaceWindows* w = window) {
        QObject::disconnect(screens);
        // The native windows go too: every desktop mode picks the visual
        // for the compositor of its time.
        delete w;
    }
}

bool QtDesktopSurface::IsShown() const {
    return window && window->Shown();
}

std::vector<std::uint32_t> QtDesktopSurface::Picture(const RECT& device) const {
    const QRect d(device.left, device.top, device.right - device.left, device.bottom - device.top);
    std::vector<std::uint32_t> out(d.isEmpty() ? 0 : static_cast<size_t>(d.width()) * d.height());
    SurfaceWindows* w = window;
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
