#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/window/desktop_surface.h"
#include "platform/window/qt/qt_art_scale.h"
#include "platform/window/qt/qt_x11.h"

namespace platform::window {

namespace {

constexpr std::uint32_t kKeepAll = 0x00FFFFFF;

bool Opaque(std::uint32_t keep, std::uint32_t set) {
    return !(keep == kKeepAll && set == 0);
}

// The widget that shows the overlay store.
class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(Window* surface, bool translucent)
        : m_surface(surface), m_translucent(translucent) {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                       Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground, translucent);
        setAttribute(Qt::WA_OpaquePaintEvent, !translucent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setWindowTitle(QStringLiteral("Purrl! desktop"));
        m_maskTimer.setSingleShot(true);
        QObject::connect(&m_maskTimer, &QTimer::timeout, this, [this] { Present(); });
    }

    bool Translucent() const { return m_translucent; }

    // Where the store's art pixels show on each monitor.
    void SetMap(art::SurfaceMap map) { m_map = std::move(map); }

    // A changed rectangle of the store (surface coordinates).
    void Damaged(const QRect& r) {
        if (m_translucent) {
            update(m_map.LogicalFromDevice(m_map.DeviceFromStore(r)));
            return;
        }
        m_dirty += m_map.LogicalFromDevice(m_map.DeviceFromStore(r));
        // The mask follows the painted pixels of the changed part only.
        gdi::Bitmap& store = m_surface->BackingStore();
        const QRect c = r.intersected(QRect(0, 0, store.Width(), store.Height()));
        if (c.isEmpty()) return;
        QRegion painted;
        for (int y = c.top(); y <= c.bottom(); ++y) {
            const std::uint32_t* set = store.ColorRow(y);
            const std::uint32_t* keep = store.KeepRow(y);
            int x = c.left();
            while (x <= c.right()) {
                while (x <= c.right() && !Opaque(keep[x], set[x])) ++x;
                const int start = x;
                while (x <= c.right() && Opaque(keep[x], set[x])) ++x;
                if (x > start) painted += QRect(start, y, x - start, 1);
            }
        }
        m_mask = m_mask.subtracted(m_map.DeviceFromStore(c)).united(m_map.DeviceFromStore(painted));
        if (!m_maskTimer.isActive()) m_maskTimer.start(0);
    }

    // Once per batch of drawing: the mask first, then the pixels. The X
    // server keeps nothing outside a window's shape, so pixels flushed
    // before the shape grows over them would be lost.
    void Present() {
        ApplyMask();
        if (!m_dirty.isEmpty() && isVisible()) repaint(m_dirty);
        m_dirty = QRegion();
    }

    void ResetMask() {
        m_mask = QRegion();
        m_dirty = QRegion();
        ApplyMask();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        gdi::Bitmap& store = m_surface->BackingStore();
        if (store.IsEmpty()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // In device pixels: each monitor shows its part of the store with
        // every art pixel an equal block of its scale.
        const qreal dpr = devicePixelRatioF();
        p.scale(1 / dpr, 1 / dpr);
        const QRect bounds(0, 0, store.Width(), store.Height());
        for (const QRect& dirty : e->region()) {
            for (const art::SurfaceMap::Piece& piece : m_map.Pieces(art::ScaledOut(dirty, dpr))) {
                const QRect r = piece.store.intersected(bounds);
                if (r.isEmpty()) continue;
                const int scale = piece.scale;
                const QPoint at =
                    piece.target.topLeft() + (r.topLeft() - piece.store.topLeft()) * scale;
                p.setClipRect(piece.clip);
                // In bands: the first repaint covers the whole screen, and one
                // image of it would double the surface's memory for a moment.
                constexpr int kBand = 64;
                QImage part(r.width(), std::min(kBand, r.height()),
                            QImage::Format_ARGB32_Premultiplied);
                for (int top = 0; top < r.height(); top += kBand) {
                    const int rows = std::min(kBand, r.height() - top);
                    for (int y = 0; y < rows; ++y) {
                        const int sy = r.top() + top + y;
                        const std::uint32_t* set = store.ColorRow(sy) + r.left();
                        const std::uint32_t* keep = store.KeepRow(sy) + r.left();
                        auto* out = reinterpret_cast<std::uint32_t*>(part.scanLine(y));
                        for (int x = 0; x < r.width(); ++x)
                            out[x] = Opaque(keep[x], set[x]) ? (0xFF000000u | set[x]) : 0u;
                    }
                    p.drawImage(
                        QRect(at.x(), at.y() + top * scale, r.width() * scale, rows * scale), part,
                        QRect(0, 0, r.width(), rows));
                }
            }
        }
    }

private:
    void ApplyMask() {
        if (m_translucent) return;
        // An empty region would remove the mask and show the whole surface:
        // a pixel outside it masks everything away instead.
        const QRegion mask = m_mask.isEmpty() ? QRegion(-1, -1, 1, 1) : m_mask;
        // The mask is in device pixels. The toolkit's own takes logical ones,
        // which at another ratio cannot name every device pixel: the cat's
        // edge would gain or lose a line. X11 takes the device pixels.
        if (m_map.dpr == 1)
            setMask(mask);
        else if (x11::Available())
            x11::SetBoundingShape(winId(), mask);
        else
            setMask(m_map.LogicalFromDevice(mask));
    }

    Window* m_surface;
    bool m_translucent;
    art::SurfaceMap m_map;
    QRegion m_mask;   // device pixels
    QRegion m_dirty;  // changed since the last presentation (logical)
    QTimer m_maskTimer;
};

}  // namespace

struct DesktopSurface::Native {
    QPointer<SurfaceWidget> widget;
    QMetaObject::Connection screens;
};

DesktopSurface::DesktopSurface(Desktop& desktop)
    : m_desktop(desktop),
      m_progman("Progman"),
      m_defView(""),
      m_surface(std::make_unique<Window>("", true)),
      m_native(new Native) {
    m_progman.AddChild(&m_defView);
    m_defView.AddChild(m_surface.get());
    m_desktop.AddTopLevel(&m_progman);
    m_desktop.SetDesktopWindow(m_surface.get());
}

DesktopSurface::~DesktopSurface() {
    Hide();
    delete m_native->widget.data();
    m_desktop.RemoveTopLevel(&m_progman);
    if (m_desktop.GetDesktopWindow() == m_surface.get()) m_desktop.SetDesktopWindow(nullptr);
}

void DesktopSurface::Show() {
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
    const bool translucent = x11::CompositorRunning() || x11::ThroughXWayland();
    if (m_native->widget && m_native->widget->Translucent() != translucent) {
        // A compositor came or went: the native window needs the other visual.
        delete m_native->widget.data();
    }
    const bool created = !m_native->widget;
    if (created) {
        auto* w = new SurfaceWidget(m_surface.get(), translucent);
        m_native->widget = w;
        m_surface->SetPresenter([w = QPointer<SurfaceWidget>(w)](const RECT& r) {
            if (w) w->Damaged(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        });
    }
    SurfaceWidget* w = m_native->widget;
    auto fit = [this, w = QPointer<SurfaceWidget>(w)] {
        if (!w) return;
        // The store is in art pixels over every monitor at its own scale; the
        // window covers the monitors' native pixels, laid out for the ratio
        // of the monitor it is on.
        art::SurfaceMap map = art::SurfaceMap::Over(art::PresentMonitors(), 1);
        const QRect native = map.NativeBounds();
        const art::MonitorScale* home = nullptr;
        if (const QWindow* handle = w->windowHandle(); handle && handle->screen()) {
            home = art::AtNative(map.monitors, handle->screen()->geometry().topLeft());
        } else {
            home = art::AtNative(map.monitors, native.center());
        }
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
        // A partly covered last logical pixel is one more: the window covers
        // every native pixel of the monitors (what lies beyond is off the root).
        const QPointF tl = place.NativeToLogical(native.topLeft());
        w->setGeometry(
            QRect(tl.toPoint(), QSize(static_cast<int>(std::ceil(native.width() / map.dpr)),
                                      static_cast<int>(std::ceil(native.height() / map.dpr)))));
        w->SetMap(std::move(map));
        w->ResetMask();
        m_surface->UpdateWindow();
    };
    fit();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        QObject::disconnect(m_native->screens);
        m_native->screens = QObject::connect(primary, &QScreen::virtualGeometryChanged, w, fit);
    }
    if (created) {
        // A monitor plugged in or unplugged while the cat is out: the surface
        // covers the new virtual screen once the screen list has settled.
        // These go with the widget at the end of desktop mode.
        const auto settled = [w = QPointer<SurfaceWidget>(w), fit] {
            if (w) QTimer::singleShot(0, w, fit);
        };
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, w,
                         [settled](QScreen*) { settled(); });
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, w,
                         [settled](QScreen*) { settled(); });
        QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, w,
                         [this, w = QPointer<SurfaceWidget>(w), fit, settled](QScreen* primary) {
                             // The old primary screen's signal may have gone with it.
                             if (!w || !primary) return;
                             QObject::disconnect(m_native->screens);
                             m_native->screens = QObject::connect(
                                 primary, &QScreen::virtualGeometryChanged, w, fit);
                             settled();
                         });
    }
    if (!w->isVisible()) {
        if (x11::Available()) x11::SetSkipTaskbarAndPager(w->winId());
        // On a monitor of another ratio the window needs another logical
        // geometry to cover the same native pixels.
        if (created) {
            w->winId();
            QObject::connect(w->windowHandle(), &QWindow::screenChanged, w,
                             [w = QPointer<SurfaceWidget>(w), fit](QScreen*) {
                                 if (w) QTimer::singleShot(0, w, fit);
                             });
        }
        w->show();
        if (x11::Available()) {
            // The window manager reparents some time after mapping; shape
            // its frame once it is there, and again in case it came late.
            const WId id = w->winId();
            for (int ms : {0, 100, 500, 1500})
                QTimer::singleShot(ms, w, [id] { x11::ClearInputShapeWithFrame(id); });
        }
    }
}

void DesktopSurface::Hide() {
    if (SurfaceWidget* w = m_native->widget) {
        QObject::disconnect(m_native->screens);
        // The native window goes too: the toolkit keeps a screen-sized copy
        // of a window's pixels for as long as the window exists.
        w->hide();
        delete w;
    }
    // Hidden, the surface holds no pixels: a full-screen overlay is large.
    m_surface->SetGeometry(RECT{}, RECT{});
}

bool DesktopSurface::IsShown() const {
    return m_native->widget && m_native->widget->isVisible();
}

bool DesktopSurface::IsTranslucent() const {
    return m_native->widget && m_native->widget->Translucent();
}

}  // namespace platform::window
