/*
 * Shows the program's backing store on the compositor's bottom layer, with one layer surface per
 * output. Output events build the list of Screens, and Remap lays them out in one map. Damage
 * gathers in m_dirty until a zero timer turns it into one Present, which gives each configured
 * output its share: small subsurfaces with the viewporter, one buffer for the whole output without
 * it. What finds no free buffer waits in `pending` until a release starts the timer again.
 * Positions go from store pixels through art pixels to the output's own pixels, and for
 * subsurfaces on to logical ones.
 */
#include "platform/window/qt/wayland/layer_surface.h"

#include <wayland-client.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/base/log.h"
#include "platform/window/qt/wayland/shm_buffer.h"
#include "platform/window/qt/wayland/sprite_layout.h"
#include "platform/window/window.h"
#include "viewporter-client-protocol.h"

// Last: it renames a keyword while it is read.
#include "platform/window/qt/wayland/layer_shell_protocol.h"

namespace platform::window::wayland {

namespace {

// Buffers grow in steps, so that a cat changing its pose from tick to tick
// draws into the buffers it has.
constexpr int kBufferStep = 32;
// Buffers a subsurface may have at once: one shown, one the compositor may
// still read, one to draw into.
constexpr std::size_t kBuffersPerSprite = 3;
// Unmapped subsurfaces kept for the next images.
constexpr std::size_t kSpareSprites = 8;

// Rounds up to a multiple of the step: 32 stays 32, and 33 becomes (33 + 31) / 32 * 32 = 64.
int StepUp(int v) {
    return (v + kBufferStep - 1) / kBufferStep * kBufferStep;
}

// QRect's right() and bottom() name the last pixel inside, so the exclusive edges of a RECT are
// reckoned from the size.
RECT ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A region without rectangles lets the pointer through everywhere. The surface copies the region,
// so it can go at once, but the change takes effect only with the surface's next commit.
void EmptyInput(wl_compositor* compositor, wl_surface* surface) {
    wl_region* none = wl_compositor_create_region(compositor);
    wl_surface_set_input_region(surface, none);
    wl_region_destroy(none);
}

// Damage in buffer pixels needs a newer wl_surface. The older request counts in surface
// coordinates, which differ under a viewport or a buffer scale, so there the whole surface is
// marked.
void DamageBuffer(wl_surface* surface, const QRect& r) {
    if (wl_surface_get_version(surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface, r.x(), r.y(), r.width(), r.height());
    else
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
}

}  // namespace

// One cat image: a subsurface of an output's layer surface.
struct Sprite {
    QRect store;   // the store's pixels it shows
    QRect device;  // where they show, in the output's own pixels
    wl_surface* surface = nullptr;
    wl_subsurface* sub = nullptr;
    wp_viewport* viewport = nullptr;
    std::vector<std::unique_ptr<ShmBuffer>> buffers;
    ShmBuffer* shown = nullptr;  // attached last
    // No real position equals this one, so the first comparison in PresentSprites differs and the
    // place is sent.
    QPoint position{INT_MIN, INT_MIN};

    // The viewport and the subsurface role are extensions of the surface, so they are destroyed
    // before it.
    ~Sprite() {
        buffers.clear();
        if (viewport) wp_viewport_destroy(viewport);
        if (sub) wl_subsurface_destroy(sub);
        if (surface) wl_surface_destroy(surface);
    }
    // Attaching no buffer hides the image but keeps the surface, its role and its buffers for
    // reuse. The subsurface is synchronized, so the hiding shows once the parent surface commits;
    // callers see to that.
    void Unmap() {
        if (!shown) return;
        wl_surface_attach(surface, nullptr, 0, 0);
        wl_surface_commit(surface);
        shown = nullptr;
        store = device = QRect();
    }
};

// What we hold for one output. Its address is the listener's data, so a Screen lives behind a
// unique_ptr and stays put when the vector holding it grows.
struct LayerDesktopSurface::Screen {
    std::uint32_t global = 0;
    Display::Output* output = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wp_viewport* viewport = nullptr;
    std::unique_ptr<ShmBuffer> clear;  // 1 x 1, transparent
    bool configured = false;
    QSize size;        // logical, as configured
    // An index into m_map.monitors, set by Remap. It goes out of date when a Screen is added or
    // dropped, so each of these is followed by a Remap.
    int monitor = -1;  // in the map
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<Sprite>> spare;
    // Without the viewporter: the output's pixels, twice, and what each
    // misses of the store.
    std::unique_ptr<ShmBuffer> whole[2];
    // The compositor may still read one buffer while the other is drawn, so each keeps its own
    // list of missed changes. See PresentWhole.
    QRegion stale[2];
    ShmBuffer* shownWhole = nullptr;
    QRegion pending;  // store pixels still to be shown
    LayerDesktopSurface* owner = nullptr;

    // The sprites are subsurfaces of this surface and go first; the layer role goes before the
    // surface that carries it.
    ~Screen() {
        sprites.clear();
        spare.clear();
        if (viewport) wp_viewport_destroy(viewport);
        if (layer) zwlr_layer_surface_v1_destroy(layer);
        if (surface) wl_surface_destroy(surface);
    }
};

// m_alive is a token: callbacks that may outlive this object hold a weak_ptr to it and do nothing
// once it has expired. The number in it has no meaning.
LayerDesktopSurface::LayerDesktopSurface(Desktop& desktop, platform::window::Window& surface)
    : m_desktop(desktop), m_surface(&surface), m_alive(std::make_shared<int>(0)) {
    m_presentTimer.setSingleShot(true);
    QObject::connect(&m_presentTimer, &QTimer::timeout, [this] { Present(); });
}

LayerDesktopSurface::~LayerDesktopSurface() {
    Hide();
}

// Does nothing when already connected. The viewporter may be missing, as PresentWhole then does
// the drawing, but with it the subcompositor is needed too, since the images are then subsurfaces.
// A refusal is logged and leaves m_display null, so Show can be tried again.
void LayerDesktopSurface::Show() {
    if (m_display) return;
    std::string why;
    auto display = Display::Connect(&why);
    if (display && !display->LayerShell()) why = "no zwlr_layer_shell_v1 in the compositor";
    if (display && why.empty() && (!display->Compositor() || !display->Shm()))
        why = "no wl_compositor or wl_shm in the compositor";
    if (display && why.empty() && display->Viewporter() && !display->Subcompositor())
        why = "no wl_subcompositor in the compositor";
    if (!why.empty()) {
        purrl::log::Warn("the cat cannot go on the Wayland desktop: " + why);
        return;
    }
    // The handlers below reach the connection through m_display, so it is stored before they are
    // set.
    m_display = std::move(display);
    m_display->OnOutputs([this](Display::Output& o) { OutputChanged(o); },
                         [this](Display::Output& o) { OutputGone(o); });
    m_display->Attach([this](const std::string& reason) { Broken(reason); });
    // The presenter stays with the surface after Hide or our destruction: Damaged ignores it
    // without a connection, and the token guards against the latter.
    m_surface->SetPresenter([this, alive = std::weak_ptr<int>(m_alive)](const RECT& r) {
        if (!alive.expired()) Damaged(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    });
    // Outputs fully described by now get their Screen here; the others come through the handler.
    for (const auto& o : m_display->Outputs())
        if (o->done) OutputChanged(*o);
    Remap();
    m_display->Flush();
}

// The screens' objects belong to the connection, so they are destroyed while it still exists.
// Nothing else is left over, and a later Show starts anew.
void LayerDesktopSurface::Hide() {
    m_presentTimer.stop();
    m_dirty = QRegion();
    m_screens.clear();
    m_display.reset();
    m_map = art::SurfaceMap();
}

void LayerDesktopSurface::Broken(const std::string& why) {
    purrl::log::Warn("the Wayland connection of the desktop broke (" + why +
                     "): the cat leaves the desktop");
    Hide();
    m_surface->SetGeometry(RECT{}, RECT{});
}

// Handles both a new output and a change to a known one. For a known output a new layout is
// enough; a new one gets its layer surface here, which shows nothing until Configured runs.
void LayerDesktopSurface::OutputChanged(Display::Output& o) {
    for (auto& s : m_screens) {
        if (s->global != o.global) continue;
        Remap();  // moved, another mode or scale
        return;
    }
    auto s = std::make_unique<Screen>();
    s->global = o.global;
    s->output = &o;
    s->owner = this;
    wl_compositor* compositor = m_display->Compositor();
    s->surface = wl_compositor_create_surface(compositor);
    s->layer =
        zwlr_layer_shell_v1_get_layer_surface(m_display->LayerShell(), s->surface, o.output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM, "purrl-desktop");
    zwlr_layer_surface_v1_set_anchor(
        s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                      ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over the whole output, panels included, moving none of them.
    zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        s->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // 0 by 0 leaves the size to the compositor, which is allowed because opposite edges are
    // anchored. The answer comes with the configure.
    zwlr_layer_surface_v1_set_size(s->layer, 0, 0);
    EmptyInput(compositor, s->surface);
    if (m_display->Viewporter())
        s->viewport = wp_viewporter_get_viewport(m_display->Viewporter(), s->surface);
    static const zwlr_layer_surface_v1_listener kLayer{
        [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t w,
           std::uint32_t h) {
            auto* s = static_cast<Screen*>(data);
            // The acknowledgement must come before the commit that answers this configure, and
            // Configured makes that commit.
            zwlr_layer_surface_v1_ack_configure(layer, serial);
            s->size = QSize(static_cast<int>(w), static_cast<int>(h));
            s->owner->Configured(*s);
        },
        // The compositor took it away (its output went, mostly).
        [](void* data, zwlr_layer_surface_v1*) {
            auto* s = static_cast<Screen*>(data);
            // Drop destroys the Screen, so the owner is read out of it first.
            LayerDesktopSurface* owner = s->owner;
            owner->Drop(*s);
            owner->Remap();
        },
    };
    zwlr_layer_surface_v1_add_listener(s->layer, &kLayer, s.get());
    // A first commit without a buffer asks for the configure; attaching one earlier is a protocol
    // error.
    wl_surface_commit(s->surface);
    m_screens.push_back(std::move(s));
    Remap();
}

// Drop erases from the vector being walked, so the loop must end right after it.
void LayerDesktopSurface::OutputGone(Display::Output& o) {
    for (auto& s : m_screens) {
        if (s->global != o.global) continue;
        Drop(*s);
        Remap();
        return;
    }
}

// Destroys `s`, so the caller's reference is dead afterwards. The remaining screens keep their old
// monitor numbers until the Remap that has to follow.
void LayerDesktopSurface::Drop(Screen& s) {
    m_screens.erase(std::remove_if(m_screens.begin(), m_screens.end(),
                                   [&s](const auto& p) { return p.get() == &s; }),
                    m_screens.end());
}

void LayerDesktopSurface::Configured(Screen& s) {
    if (s.size.isEmpty()) return;
    const Display::Output& o = *s.output;
    // With a viewport, each configure stretches the pixel to the new size. Without one this part
    // runs the first time only; PresentWhole replaces its buffers itself when their size no longer
    // fits.
    if (!s.configured || s.viewport) {
        if (!s.clear) s.clear = ShmBuffer::Make(m_display->Shm(), 1, 1);
        if (s.viewport && s.clear) {
            // One transparent pixel stretched over the output.
            s.clear->Pixels()[0] = 0;
            wl_surface_attach(s.surface, s.clear->Take(), 0, 0);
            wp_viewport_set_destination(s.viewport, s.size.width(), s.size.height());
            DamageBuffer(s.surface, QRect(0, 0, 1, 1));
        } else {
            // The output's pixels, drawn where the cat changed.
            s.whole[0].reset();
            s.whole[1].reset();
            s.shownWhole = nullptr;
            wl_surface_set_buffer_scale(s.surface, std::max(1, o.scale));
        }
    }
    s.configured = true;
    purrl::log::Warn("the desktop on output " + (o.name.empty() ? std::string("?") : o.name) +
                     ": " + std::to_string(s.size.width()) + "x" + std::to_string(s.size.height()) +
                     " at " + std::to_string(o.position.x()) + "," +
                     std::to_string(o.position.y()) + ", scale " + std::to_string(o.scale) +
                     (s.viewport ? "" : ", without the viewporter"));
    // Everything the store holds for it goes on it now.
    if (s.monitor >= 0 && s.monitor < static_cast<int>(m_map.monitors.size()))
        s.pending =
            m_map.monitors[static_cast<std::size_t>(s.monitor)].Art().translated(-m_map.artOrigin);
    // Maps the layer surface even when there is no image to show, since subsurfaces are visible
    // only on a mapped parent. Without a viewport, PresentWhole makes the commit along with its
    // buffer.
    if (s.viewport) wl_surface_commit(s.surface);
    Present();
}

// Rebuilds the shared layout from the outputs there are now, withdraws the images of the old one
// and marks every output to be drawn in full. The surface's geometry and the desktop's monitors
// are set from the same map, so that all of them agree.
void LayerDesktopSurface::Remap() {
    if (!m_display) return;
    std::vector<art::MonitorScale> monitors;
    for (auto& s : m_screens) {
        const Display::Output& o = *s->output;
        const QSize native = o.Native();
        const QSize logical = o.Logical();
        // Native pixels per logical one: 3840 native over 2560 logical gives 1.5. An output
        // without a logical width counts as 1.
        const qreal dpr =
            logical.width() > 0 ? static_cast<qreal>(native.width()) / logical.width() : 1;
        art::MonitorScale m = art::MonitorScale::Make(o.position, native, dpr);
        m.logicalSize = logical;
        s->monitor = static_cast<int>(monitors.size());
        monitors.push_back(m);
    }
    m_map = art::SurfaceMap::Over(std::move(monitors), 1);
    const QRect all = m_map.ArtBounds();
    std::vector<RECT> rects;
    for (const art::MonitorScale& m : m_map.monitors) rects.push_back(ToRect(m.Art()));
    // What was shown belongs to the old layout.
    for (auto& s : m_screens) {
        for (auto& sp : s->sprites) {
            sp->Unmap();
            // Sprites beyond the spare limit stay in the old list and are destroyed by the clear()
            // below.
            if (s->spare.size() < kSpareSprites) s->spare.push_back(std::move(sp));
        }
        s->sprites.clear();
        // From -1048576 to 1048575 both ways, which stands for everything: PresentWhole cuts it to
        // the output before drawing.
        s->stale[0] = s->stale[1] = QRegion(QRect(-(1 << 20), -(1 << 20), 1 << 21, 1 << 21));
        s->pending =
            m_map.monitors[static_cast<std::size_t>(s->monitor)].Art().translated(-m_map.artOrigin);
        // Subsurfaces' commits wait for their parent's, so this one makes the withdrawn images
        // disappear.
        if (s->configured && s->viewport) wl_surface_commit(s->surface);
    }
    // Each output's whole area is pending now, which covers the damage gathered under the old
    // layout.
    m_dirty = QRegion();
    m_surface->SetGeometry(ToRect(all), ToRect(all));
    // The cat keeps to what the outputs show; the layer shell tells nothing
    // of panels' edges, so the work areas are the outputs.
    m_desktop.SetMonitors(rects);
    m_desktop.SetWorkAreas(rects);
    m_surface->UpdateWindow();
    if (!m_presentTimer.isActive()) m_presentTimer.start(0);
}

// `r` is in store pixels. The zero timer fires on the next pass of the event loop, so several
// changes in one go are drawn together.
void LayerDesktopSurface::Damaged(const QRect& r) {
    if (!m_display) return;
    m_dirty += r;
    if (!m_presentTimer.isActive()) m_presentTimer.start(0);
}

void LayerDesktopSurface::Present() {
    // Configured calls this directly, and then a timer already running would only repeat the work.
    m_presentTimer.stop();
    if (!m_display || m_display->Broken()) return;
    const QRegion dirty = m_dirty;
    m_dirty = QRegion();
    for (auto& s : m_screens) {
        // Its share of the damage can be dropped: Configured and Remap mark the whole output as
        // pending.
        if (!s->configured || s->monitor < 0) {
            continue;
        }
        // What changed on this output, and what waited for a free buffer.
        const art::MonitorScale& m = m_map.monitors[static_cast<std::size_t>(s->monitor)];
        const QRect artRect = m.Art().translated(-m_map.artOrigin);
        const QRegion d = (dirty + s->pending).intersected(artRect);
        // Cleared before the drawing, because the functions below put back what they cannot draw
        // yet.
        s->pending = QRegion();
        if (d.isEmpty()) continue;
        if (s->viewport)
            PresentSprites(*s, m, artRect, d);
        else
            PresentWhole(*s, m, artRect, d);
    }
    m_display->Flush();
}

// Draws the damage `d`, in store pixels, as subsurfaces. RelaySprites turns the old rectangles and
// the damage into the new ones, each of these is given a sprite, and those whose pixels or place
// changed are composed into a free buffer. The parent's commit at the end makes the whole set
// visible together.
void LayerDesktopSurface::PresentSprites(Screen& s, const art::MonitorScale& m,
                                         const QRect& artRect, const QRegion& d) {
    const gdi::Bitmap& store = m_surface->BackingStore();
    std::vector<QRect> old;
    for (const auto& sp : s.sprites) old.push_back(sp->store);
    const std::vector<QRect> rects = RelaySprites(
        old, d, [&](const QRect& r) { return PaintedBounds(store, r.intersected(artRect)); });

    // Each image keeps the subsurface it had, or the one it overlaps most.
    std::vector<std::unique_ptr<Sprite>> next(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // An exact match wins at once; otherwise the largest shared area does, so 20 x 10 = 200
        // pixels beat 10 x 10 = 100. A sprite already given away is null and skipped. With no
        // overlap `at` stays past the end and the image gets a spare or a new sprite.
        long long best = 0;
        std::size_t at = s.sprites.size();
        for (std::size_t j = 0; j < s.sprites.size(); ++j) {
            if (!s.sprites[j]) continue;
            if (s.sprites[j]->store == rects[i]) {
                at = j;
                break;
            }
            const QRect both = s.sprites[j]->store.intersected(rects[i]);
            const long long area = static_cast<long long>(both.width()) * both.height();
            if (area > best) {
                best = area;
                at = j;
            }
        }
        if (at < s.sprites.size()) next[i] = std::move(s.sprites[at]);
    }
    // What is left matches no new image: it is unmapped and kept as a spare, or destroyed by the
    // clear() once there are enough.
    for (auto& sp : s.sprites) {
        if (!sp) continue;
        sp->Unmap();
        if (s.spare.size() < kSpareSprites) s.spare.push_back(std::move(sp));
    }
    s.sprites.clear();

    const qreal dpr = m.dpr;
    const QRect outputPixels(QPoint(0, 0), m.nativeSize);
    wl_compositor* compositor = m_display->Compositor();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        std::unique_ptr<Sprite>& sp = next[i];
        if (!sp && !s.spare.empty()) {
            sp = std::move(s.spare.back());
            s.spare.pop_back();
        }
        if (!sp) {
            sp = std::make_unique<Sprite>();
            sp->surface = wl_compositor_create_surface(compositor);
            sp->sub =
                wl_subcompositor_get_subsurface(m_display->Subcompositor(), sp->surface, s.surface);
            EmptyInput(compositor, sp->surface);
            sp->viewport = wp_viewporter_get_viewport(m_display->Viewporter(), sp->surface);
        }
        const QRect r = rects[i];
        const bool same = sp->shown && sp->store == r;
        // Nothing under it changed and it already shows these pixels, so it needs no request at
        // all.
        if (same && !d.intersects(r)) {
            s.sprites.push_back(std::move(sp));
            continue;
        }
        // The store's pixels on the output, each an art-scale block.
        const QRect art = r.translated(m_map.artOrigin);
        // An image of 40 x 30 at scale 3 takes 120 x 90 pixels. Its buffer is made 128 x 96, so
        // small growth fits without a new one.
        const QSize blocks = r.size() * m.scale;
        const QRect device =
            QRect(m.ArtToNative(art.topLeft()) - m.origin, blocks).intersected(outputPixels);
        // No part of it falls on the output, so the sprite goes back to the spares.
        if (device.isEmpty()) {
            sp->Unmap();
            if (s.spare.size() < kSpareSprites) s.spare.push_back(std::move(sp));
            continue;
        }
        ShmBuffer* buffer = nullptr;
        for (auto& b : sp->buffers)
            if (!b->Busy() && b->Width() >= blocks.width() && b->Height() >= blocks.height()) {
                buffer = b.get();
                break;
            }
        if (!buffer) {
            // No free buffer was large enough, so any free one is too small: one of these gives up
            // its place, which keeps the sprite within its limit.
            auto small = std::find_if(sp->buffers.begin(), sp->buffers.end(),
                                      [](const auto& b) { return !b->Busy(); });
            if (small != sp->buffers.end()) sp->buffers.erase(small);
            if (sp->buffers.size() < kBuffersPerSprite) {
                auto b = NewBuffer(StepUp(blocks.width()), StepUp(blocks.height()));
                if (b) {
                    buffer = b.get();
                    sp->buffers.push_back(std::move(b));
                }
            }
        }
        if (!buffer) {
            // Every buffer is still the compositor's: drawn once one comes back.
            s.pending += r;
            // The rectangle is recorded although its pixels are not out yet. `pending` holds all
            // of it, so the next Present cannot take it for unchanged.
            sp->store = r;
            s.sprites.push_back(std::move(sp));
            continue;
        }
        // The whole image is composed, not just the damage, because a reused buffer may hold an
        // older pose. Rows are a full buffer width apart, which may be more than the image's
        // width.
        ComposeSprite(store, r, m.scale, buffer->Pixels(), buffer->Width());
        // Subsurfaces are placed in logical units: with dpr 1.5, device x 151 becomes 100.67 and
        // rounds to 101.
        const QPoint position(qRound(device.x() / dpr), qRound(device.y() / dpr));
        if (position != sp->position) {
            wl_subsurface_set_position(sp->sub, position.x(), position.y());
            sp->position = position;
        }
        wl_surface_attach(sp->surface, buffer->Take(), 0, 0);
        // The buffer may be larger than the image, through its rounded size or a cut at the
        // output's edge, so only the top left part of the device's size is shown.
        wp_viewport_set_source(sp->viewport, 0, 0, wl_fixed_from_int(device.width()),
                               wl_fixed_from_int(device.height()));
        // Rounded up so that a fraction loses no pixel: 100 / 1.5 = 66.67 gives 67. The viewporter
        // refuses a size of 0, hence the 1.
        wp_viewport_set_destination(
            sp->viewport, std::max(1, static_cast<int>(std::ceil(device.width() / dpr))),
            std::max(1, static_cast<int>(std::ceil(device.height() / dpr))));
        // In the same place only the damaged parts differ from what is on screen. For an image at
        // (10, 20) and scale 3, a 4 x 3 change at (12, 21) is marked as 12 x 9 at (6, 3). A moved
        // or resized image is marked in full.
        if (same && sp->device == device) {
            for (const QRect& c : d.intersected(r)) {
                DamageBuffer(sp->surface,
                             QRect((c.topLeft() - r.topLeft()) * m.scale, c.size() * m.scale));
            }
        } else {
            DamageBuffer(sp->surface, QRect(QPoint(0, 0), device.size()));
        }
        wl_surface_commit(sp->surface);
        sp->store = r;
        sp->device = device;
        sp->shown = buffer;
        s.sprites.push_back(std::move(sp));
    }
    // The subsurfaces' new states and places, at once.
    wl_surface_commit(s.surface);
}

// Used without the viewporter: the output is one surface, drawn into two buffers in turns as the
// compositor frees them. Each buffer is brought up to date only where its stale region says so.
void LayerDesktopSurface::PresentWhole(Screen& s, const art::MonitorScale& m, const QRect& artRect,
                                       const QRegion& d) {
    const int scale = std::max(1, s.output->scale);
    // The surface has a buffer scale, so the buffer is that many times the logical size: 1920 x
    // 1080 at 2 needs 3840 x 2160.
    const QSize pixels = s.size * scale;
    int i = 0;
    while (i < 2 && s.whole[i] && s.whole[i]->Busy()) ++i;
    // Both buffers are still being read. The damage is kept, and the release handler from
    // NewBuffer brings us back.
    if (i == 2) {
        s.pending = d;
        return;
    }
    if (!s.whole[i] || s.whole[i]->Width() != pixels.width() ||
        s.whole[i]->Height() != pixels.height()) {
        s.whole[i] = NewBuffer(pixels.width(), pixels.height());
        if (!s.whole[i]) return;
        // A new buffer holds nothing of the picture yet, so all of the output has to be drawn into
        // it.
        s.stale[i] = artRect;
    }
    // Both buffers miss the new damage, but only the chosen one is drawn now. If buffer 0 takes
    // change A and buffer 1 is used for change B, buffer 1 still has A listed and draws A and B.
    s.stale[0] += d;
    s.stale[1] += d;
    ShmBuffer& b = *s.whole[i];
    const gdi::Bitmap& store = m_surface->BackingStore();
    const QRect bufferRect(QPoint(0, 0), pixels);
    std::vector<std::uint32_t> block;
    QRegion damage;
    for (const QRect& r : s.stale[i].intersected(artRect)) {
        const QRect device = QRect(
            m.ArtToNative(r.translated(m_map.artOrigin).topLeft()) - m.origin, r.size() * m.scale);
        const QRect shown = device.intersected(bufferRect);
        if (shown.isEmpty()) continue;
        // Composed apart and then copied row by row, since the scaled block may reach past the
        // buffer's edge and only the part inside may be written.
        block.resize(static_cast<std::size_t>(device.width()) * device.height());
        ComposeSprite(store, r, m.scale, block.data(), device.width());
        // bottom() is the last row inside, hence the <=.
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            const std::uint32_t* from =
                block.data() + static_cast<std::ptrdiff_t>(y - device.top()) * device.width() +
                (shown.left() - device.left());
            std::copy(from, from + shown.width(),
                      b.Pixels() + static_cast<std::ptrdiff_t>(y) * b.Width() + shown.left());
        }
    }
    s.stale[i] = QRegion();
    // The damage is `d`, not the stale region: the compositor compares with the last picture
    // shown, which already had the older changes, even if this buffer lacked them.
    for (const QRect& r : d) {
        damage += QRect(m.ArtToNative(r.translated(m_map.artOrigin).topLeft()) - m.origin,
                        r.size() * m.scale)
                      .intersected(bufferRect);
    }
    wl_surface_attach(s.surface, b.Take(), 0, 0);
    for (const QRect& r : damage) DamageBuffer(s.surface, r);
    wl_surface_commit(s.surface);
    s.shownWhole = &b;
}

// May return null, which callers have to check. The release handler is tied to the token, as a
// buffer's release may arrive late.
std::unique_ptr<ShmBuffer> LayerDesktopSurface::NewBuffer(int width, int height) {
    auto b = ShmBuffer::Make(m_display->Shm(), width, height);
    // What waited for a free buffer goes once one comes back.
    if (b)
        b->OnRelease([this, alive = std::weak_ptr<int>(m_alive)] {
            // The token is tested first, before any member is touched. With the timer running a
            // Present is due anyway, and one start serves every screen.
            if (alive.expired() || m_presentTimer.isActive()) return;
            for (auto& sc : m_screens)
                if (!sc->pending.isEmpty()) return m_presentTimer.start(0);
        });
    return b;
}

// The rectangles of the images on show, in native pixels counted from the map's native origin. On
// an output at 1920,0 with that origin at 0,0, a sprite at (100, 50) is listed at (2020, 50).
std::vector<RECT> LayerDesktopSurface::Shape() const {
    std::vector<RECT> out;
    for (const auto& s : m_screens) {
        if (s->monitor < 0) continue;
        const art::MonitorScale& m = m_map.monitors[static_cast<std::size_t>(s->monitor)];
        const QPoint offset = m.origin - m_map.nativeOrigin;
        for (const auto& sp : s->sprites)
            if (sp->shown) out.push_back(ToRect(sp->device.translated(offset)));
    }
    return out;
}

// Takes a rectangle in the coordinates Shape uses and returns its pixels row by row, 0 where no
// image lies. An empty rectangle gives an empty vector.
std::vector<std::uint32_t> LayerDesktopSurface::Picture(const RECT& device) const {
    const QRect d(device.left, device.top, device.right - device.left, device.bottom - device.top);
    std::vector<std::uint32_t> out(
        d.isEmpty() ? 0 : static_cast<std::size_t>(d.width()) * d.height(), 0u);
    // What the compositor was given: the buffers last attached.
    auto copy = [&](const ShmBuffer& b, const QRect& at) {
        // Without overlap this is an empty QRect, with top 0 and bottom -1, so the loop does not
        // run.
        const QRect part = at.intersected(d);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const std::uint32_t* from = b.Pixels() +
                                        static_cast<std::ptrdiff_t>(y - at.top()) * b.Width() +
                                        (part.left() - at.left());
            std::copy(from, from + part.width(),
                      out.begin() + static_cast<long>(y - d.top()) * d.width() +
                          (part.left() - d.left()));
        }
    };
    if (out.empty()) return out;
    for (const auto& s : m_screens) {
        if (s->monitor < 0) continue;
        const art::MonitorScale& m = m_map.monitors[static_cast<std::size_t>(s->monitor)];
        const QPoint offset = m.origin - m_map.nativeOrigin;
        for (const auto& sp : s->sprites)
            if (sp->shown) copy(*sp->shown, sp->device.translated(offset));
        // The whole-output buffer starts at the output's corner, so the offset alone places it.
        if (s->shownWhole)
            copy(*s->shownWhole,
                 QRect(offset, QSize(s->shownWhole->Width(), s->shownWhole->Height())));
    }
    return out;
}

}  // namespace platform::window::wayland
