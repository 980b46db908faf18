/*
 * Joins the toolkit's desktop surface and pointer source to one process-wide link to the
 * extension, which both look up again at each use because StartShellLink may replace it. Drawing
 * in the surface's store grows a dirty rectangle; a zero timer then runs Present, which cuts out
 * the painted box, has Send upload it if its key is new, and places it by id. Screen changes go
 * through a second timer to Fit, which lays the store out again and forgets what was shown. Show
 * does nothing until a link is up, and nothing here is locked, so it all belongs on one event
 * loop's thread.
 */
#include "platform/window/qt/gnome/shell_desktop.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <list>
#include <map>

#include "platform/base/log.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/gnome/shell_extension.h"
#include "platform/window/qt/x11/overlay_presenter.h"
#include "platform/window/window.h"

namespace platform::window::gnome {

namespace {

// Returns the owner itself by reference, so that StartShellLink can put a new link in place.
// ShellLink hands out the bare pointer, which is good only until that happens.
std::unique_ptr<ShellExtension>& Link() {
    static std::unique_ptr<ShellExtension> link;
    return link;
}
// Counts the links made: a new one may take an old one's address.
std::uint64_t g_linkGeneration = 0;

// Each picture the shell holds is a few KiB; the cat has a few dozen.
constexpr std::size_t kPicturesKept = 256;

// The same rectangle three times with a factor of 1, so ComposeDevice neither moves nor scales the
// store's pixels.
art::SurfaceMap::Piece Plain(const QRect& r) {
    return art::SurfaceMap::Piece{r, r, r, 1};
}

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. A width of 1920 from 0 has right() 1919 and must give 1920 here.
RECT ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Positions come from the shell as it sends them: after a look, the
// pointer is known still until the next one comes.
class ShellPointer : public PointerSource {
public:
    ShellPointer() = default;
    ~ShellPointer() override {
        // The listener captures this object, so it has to go first. A link of another generation
        // was not given our listener and is left alone.
        if (ShellExtension* link = ShellLink(); link && m_generation == g_linkGeneration)
            link->SetMoveListener({});
    }

    POINT GetCursorPos() const override {
        ShellExtension* link = Working();
        if (!link || !link->Pointer()) return NativePointerPos();
        // Clearing the flag arms the listener again: the next position that comes in counts as the
        // first move since this look.
        m_movedSinceLook = false;
        m_looked = true;
        const QPoint p = art::ArtFromLogical(QPointF(*link->Pointer()));
        return POINT{p.x(), p.y()};
    }
    bool KnownStill() const override { return Working() && m_looked && !m_movedSinceLook; }
    void SetMotionListener(std::function<void()> moved) override {
        m_moved = std::move(moved);
        // Called for its side effect: it hooks the listener to a link that is already up.
        Working();
    }
    bool Live() const override { return Working() ? true : NativePointerLive(); }

private:
    // The link while it works, listened to.
    ShellExtension* Working() const {
        ShellExtension* link = ShellLink();
        if (!link || !link->Present()) return nullptr;
        // A new link has no listener of ours yet, and a look at the old link's position says
        // nothing about the new one, so KnownStill stays false until the next look.
        if (m_generation != g_linkGeneration) {
            m_generation = g_linkGeneration;
            m_looked = false;
            link->SetMoveListener([this] {
                // Tells m_moved of the first move after a look and stays quiet for the rest: three
                // positions in a row give one call. The flag is set before the call, because a
                // listener that looks at once clears it, and setting it afterwards would swallow
                // the next move.
                const bool heard = !m_movedSinceLook;
                m_movedSinceLook = true;
                if (heard && m_looked && m_moved) m_moved();
            });
        }
        return link;
    }

    // Zero matches no link, as StartShellLink raises the counter to 1 for the first.
    mutable std::uint64_t m_generation = 0;  // of the link listened to
    mutable bool m_looked = false;
    mutable bool m_movedSinceLook = true;
    std::function<void()> m_moved;
};

// Holds the desktop and the surface by reference, so both must outlive it. m_shown is true between
// a Show that found a working link and the next Hide; Present and the refit do nothing outside
// that time.
class ShellDesktopSurface : public NativeDesktopSurface {
public:
    ShellDesktopSurface(Desktop& desktop, platform::window::Window& surface)
        : m_desktop(desktop), m_surface(surface) {
        m_present.setSingleShot(true);
        QObject::connect(&m_present, &QTimer::timeout, [this] { Present(); });
        m_refit.setSingleShot(true);
        QObject::connect(&m_refit, &QTimer::timeout, [this] {
            if (m_shown) Fit();
        });
        Watch();
    }
    ~ShellDesktopSurface() override {
        // Takes back the presenter and the screen connections, whose lambdas capture this object;
        // the gone listener captures it too and is cleared next.
        Hide();
        if (ShellExtension* link = ShellLink()) link->SetGoneListener({});
    }

    void Show() override {
        ShellExtension* link = ShellLink();
        if (!link || !link->Present()) return;
        Watch();  // a link started since (the extension enabled meanwhile)
        m_shown = true;
        m_surface.SetPresenter([this](const RECT& r) {
            // A burst of drawing becomes one Present on a later turn of the event loop. RECTs
            // (0,0,10,10) and (20,0,30,10) join to one dirty area 30 wide and 10 high.
            m_dirty |= QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            if (!m_present.isActive()) m_present.start(0);
        });
        // Monitors plugged in or out, panels that change the work areas:
        // refitted once the screens settle.
        for (QScreen* s : QGuiApplication::screens()) WatchScreen(s);
        m_screens.push_back(
            QObject::connect(qGuiApp, &QGuiApplication::screenAdded, [this](QScreen* s) {
                WatchScreen(s);
                m_refit.start(0);
            }));
        m_screens.push_back(QObject::connect(qGuiApp, &QGuiApplication::screenRemoved,
                                             [this](QScreen*) { m_refit.start(0); }));
        // Comes last, so that the update Fit asks for finds the presenter in place.
        Fit();
    }

    // May be called at any time, shown or not. m_pictures is kept, so a picture already sent needs
    // just its id at the next Show. After the extension has gone, HideImage sends nothing.
    void Hide() override {
        for (const QMetaObject::Connection& c : m_screens) QObject::disconnect(c);
        m_screens.clear();
        m_present.stop();
        m_refit.stop();
        if (!m_shown) return;
        m_shown = false;
        m_surface.SetPresenter({});
        m_dirty = QRect();
        m_painted = QRect();
        m_showing.reset();
        if (ShellExtension* link = ShellLink()) link->HideImage();
    }

    bool IsShown() const override { return m_shown; }
    void SetLostListener(std::function<void()> lost) override { m_lost = std::move(lost); }
    // The shell composites: the cat's pixels come with their alpha.
    bool IsTranslucent() const override { return true; }
    bool Available() const override {
        const ShellExtension* link = ShellLink();
        return link && link->Present();
    }
    std::vector<RECT> Shape() const override {
        if (m_painted.isEmpty()) return {};
        return {ToRect(m_painted)};
    }
    // The surface has no window of its own: its device pixels are the
    // store's.
    std::vector<std::uint32_t> Picture(const RECT& device) const override {
        const QRect d(device.left, device.top, device.right - device.left,
                      device.bottom - device.top);
        // An empty or inverted rectangle gives an empty result. The cast comes before the
        // multiplication, so the product is not computed in int.
        std::vector<std::uint32_t> out(d.isEmpty() ? 0 : std::size_t(d.width()) * d.height());
        if (!out.empty()) x11::ComposeDevice(m_surface.BackingStore(), Plain(d), d, out.data());
        return out;
    }

private:
    void Watch() {
        ShellExtension* link = ShellLink();
        if (!link) return;
        link->SetGoneListener([this] {
            if (!m_shown) {
                purrl::log::Warn(
                    "the GNOME Shell extension went away: desktop mode is off, the cat stays in "
                    "its window");
                return;
            }
            purrl::log::Warn(
                "the GNOME Shell extension went away: desktop mode is off, the cat is back in "
                "its window");
            m_showing.reset();
            m_painted = QRect();
            m_pictures.clear();
            m_order.clear();
            // Runs last, when the record of what was shown and sent is already dropped, as the
            // owner may call back into this surface.
            if (m_lost) m_lost();
        });
    }

    void WatchScreen(QScreen* s) {
        // Starting a running timer restarts it, so one change that raises several signals on
        // several screens ends in a single Fit.
        const auto later = [this] { m_refit.start(0); };
        m_screens.push_back(QObject::connect(s, &QScreen::geometryChanged, later));
        m_screens.push_back(QObject::connect(s, &QScreen::availableGeometryChanged, later));
    }

    // The store covers every monitor in art pixels, as on X11.
    void Fit() {
        // Everything derived from the screens is worked out anew here: the map, the store's size,
        // the monitors and their work areas. The two lists are filled in the same loop, so the
        // same index means the same monitor in both.
        m_map = art::SurfaceMap::Over(art::PresentMonitors(), 1);
        const QRect all = m_map.ArtBounds();
        m_surface.SetGeometry(ToRect(all), ToRect(all));
        std::vector<RECT> monitors;
        std::vector<RECT> areas;
        for (const art::MonitorScale& m : m_map.monitors) {
            const QRect art = m.Art();
            monitors.push_back(ToRect(art));
            // The shell's panel keeps its strip: the toolkit reads what is
            // left (the work area the shell publishes) per screen.
            QRect free = art;
            if (m.screen) {
                const QRect logical = m.screen->availableGeometry();
                const QPoint tl = m.LogicalToArt(logical.topLeft());
                // The corner one past the end is converted, then drawn back by one art pixel for
                // QRect's inclusive corner. At one art pixel per logical pixel, a 32-pixel panel
                // on 1920 by 1080 leaves (0,32) to (1920,1080), hence a last pixel of (1919,1079)
                // and a size of 1920 by 1048.
                const QPoint br =
                    m.LogicalToArt(logical.topLeft() + QPoint(logical.width(), logical.height()));
                free = QRect(tl, br - QPoint(1, 1)).intersected(art);
                // A work area that misses its monitor or shrinks to nothing would leave no room,
                // so the whole monitor is used.
                if (free.isEmpty()) free = art;
            }
            areas.push_back(ToRect(free));
        }
        m_desktop.SetMonitors(std::move(monitors));
        m_desktop.SetWorkAreas(std::move(areas));
        // The old box and place belong to the old layout. m_showing must be reset along with
        // HideImage: if it stayed, Present could find the same picture at the same place, return
        // early and leave it hidden.
        m_painted = QRect();
        m_showing.reset();
        if (ShellExtension* link = ShellLink()) link->HideImage();
        m_surface.UpdateWindow();
    }

    // The painted part of the store, as one picture at its place.
    void Present() {
        ShellExtension* link = ShellLink();
        if (!m_shown || !link || !link->Present()) return;
        // The shell shows one picture, so it must hold all that is painted, not just what was
        // drawn last. If the cat's 32 by 32 box at (100,100) moves to (110,100), the search covers
        // both places and the new box comes out at (110,100).
        const QRect area = (m_dirty | m_painted);
        m_dirty = QRect();
        StorePicture picture = PaintedPicture(m_surface.BackingStore(), area);
        m_painted = picture.box;
        if (picture.box.isEmpty()) {
            if (m_showing) link->HideImage();
            m_showing.reset();
            return;
        }
        const std::uint32_t id = Send(*link, picture);
        // Where the picture's top-left art pixel is on the stage.
        const QRect all = m_map.ArtBounds();
        // The box counts from the store's corner, the map from the desktop's origin, which may be
        // negative. With bounds starting at (-1920,0), a box at (100,50) lies at art pixel
        // (-1820,50).
        const QPoint art = all.topLeft() + picture.box.topLeft();
        // The monitor under the top-left pixel decides place and scale for the whole picture.
        // Where none is found, art coordinates pass as logical ones at scale 1.
        const art::MonitorScale* m = art::AtArt(m_map.monitors, art);
        const QPointF logical = m ? m->ArtToLogical(art) : QPointF(art);
        // Logical pixels for one art pixel: a scale of 3 on a monitor with dpr 2 gives 1.5.
        const double scale = m ? m->scale / m->dpr : 1.0;
        const Showing now{id, logical, scale};
        if (m_showing && *m_showing == now) return;
        link->ShowImage(id, logical.x(), logical.y(), scale);
        m_showing = now;
    }

    // The picture's id in the shell, sent first when it is new there.
    std::uint32_t Send(ShellExtension& link, const StorePicture& picture) {
        const std::uint64_t key = PictureKey(picture);
        if (auto it = m_pictures.find(key); it != m_pictures.end()) {
            // Splicing moves the node without invalidating iterators, so the stored age still
            // points at it.
            m_order.splice(m_order.end(), m_order, it->second.age);
            return it->second.id;
        }
        // At 256 pictures the oldest goes from the shell and from both containers. The one on show
        // was the last to pass through here, so it sits at the back and is not the one removed. A
        // dropped picture that returns is sent again under a new id.
        if (m_pictures.size() >= kPicturesKept) {
            const auto oldest = m_pictures.find(m_order.front());
            link.RemoveImage(oldest->second.id);
            m_pictures.erase(oldest);
            m_order.pop_front();
        }
        const std::uint32_t id = ++m_lastId;
        link.AddImage(id, picture.box.width(), picture.box.height(),
                      QByteArray(reinterpret_cast<const char*>(picture.pixels.data()),
                                 static_cast<qsizetype>(picture.pixels.size() * 4)));
        m_order.push_back(key);
        m_pictures[key] = Sent{id, std::prev(m_order.end())};
        return id;
    }

    struct Showing {
        std::uint32_t id;
        QPointF at;
        double scale;
        bool operator==(const Showing&) const = default;
    };
    struct Sent {
        std::uint32_t id;
        std::list<std::uint64_t>::iterator age;
    };

    Desktop& m_desktop;
    platform::window::Window& m_surface;
    std::function<void()> m_lost;
    bool m_shown = false;
    art::SurfaceMap m_map;
    QRect m_dirty;    // drawn since the last picture (store pixels)
    QRect m_painted;  // the painted part the shell shows
    std::optional<Showing> m_showing;
    std::map<std::uint64_t, Sent> m_pictures;
    std::list<std::uint64_t> m_order;  // least recently shown first
    std::uint32_t m_lastId = 0;
    QTimer m_present;
    QTimer m_refit;
    std::vector<QMetaObject::Connection> m_screens;
};

}  // namespace

ShellExtension* ShellLink() {
    return Link().get();
}

// A link whose Start failed stays in place but is not Present, so its users treat it as absent and
// the next call replaces it.
std::string StartShellLink(const QDBusConnection& bus) {
    if (Link() && Link()->Present()) return {};
    Link() = std::make_unique<ShellExtension>(bus);
    ++g_linkGeneration;
    return Link()->Start();
}

std::string StartShellLink() {
    return StartShellLink(QDBusConnection::sessionBus());
}

std::unique_ptr<PointerSource> MakeShellPointer() {
    return std::make_unique<ShellPointer>();
}

std::unique_ptr<NativeDesktopSurface> MakeShellDesktopSurface(Desktop& desktop,
                                                              platform::window::Window& surface) {
    return std::make_unique<ShellDesktopSurface>(desktop, surface);
}

StorePicture PaintedPicture(const gdi::Bitmap& store, const QRect& area) {
    StorePicture picture;
    // The box is in store pixels and the rows follow each other without padding. If a 300 by 200
    // area has paint in just 40 by 30 of it, the picture has 1200 pixels.
    picture.box = x11::PaintedIn(store, area).boundingRect();
    if (picture.box.isEmpty()) return picture;
    picture.pixels.resize(std::size_t(picture.box.width()) * picture.box.height());
    x11::ComposeDevice(store, Plain(picture.box), picture.box, picture.pixels.data());
    return picture;
}

// The box's position is left out, so a picture that only moved keeps its key and is not uploaded
// again. The size goes in first, which tells six pixels laid out 2 by 3 from the same six laid out
// 3 by 2.
std::uint64_t PictureKey(const StorePicture& picture) {
    // FNV-1a over the size and the pixels.
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&h](std::uint32_t v) {
        // Shifts take the bytes from the lowest up, whatever the machine's byte order: 0x11223344
        // goes in as 44, 33, 22, 11.
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 0x100000001b3ull;
        }
    };
    mix(static_cast<std::uint32_t>(picture.box.width()));
    mix(static_cast<std::uint32_t>(picture.box.height()));
    for (std::uint32_t v : picture.pixels) mix(v);
    return h;
}

}  // namespace platform::window::gnome
