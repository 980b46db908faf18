#include "platform/window/qt/x11/overlay_presenter.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <algorithm>

#include "platform/window/qt/x11/x11.h"

namespace platform::window::x11 {

namespace {

QRect Bounds(const gdi::Bitmap& store) {
    return QRect(0, 0, store.Width(), store.Height());
}

}  // namespace

QRegion PaintedIn(const gdi::Bitmap& store, const QRect& area) {
    const QRect r = area.intersected(Bounds(store));
    // Rows of runs; a row whose runs match the row above's makes that band
    // taller, so the region comes out in the toolkit's canonical form and
    // with few rectangles for the X server.
    std::vector<QRect> bands;
    size_t bandStart = 0;  // the runs of the last band
    std::vector<QRect> row;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        row.clear();
        int x = r.left();
        int start = -1;
        while (x <= r.right()) {
            const gdi::Bitmap::ConstOverlayRun run = store.ReadOverlay(x, y);
            const int n = std::min<int>(run.count, r.right() + 1 - x);
            if (n <= 0) break;
            if (!run.set) {
                // No tile: all clear, not looked at pixel by pixel.
                if (start >= 0) row.emplace_back(start, y, x - start, 1);
                start = -1;
                x += n;
                continue;
            }
            for (int k = 0; k < n; ++k) {
                const bool on = Painted(run.keep[k], run.set[k]);
                if (on && start < 0) start = x + k;
                if (!on && start >= 0) {
                    row.emplace_back(start, y, x + k - start, 1);
                    start = -1;
                }
            }
            x += n;
        }
        if (start >= 0) row.emplace_back(start, y, r.right() + 1 - start, 1);
        const bool same =
            !row.empty() && bands.size() - bandStart == row.size() &&
            bands[bandStart].bottom() == y - 1 &&
            std::equal(row.begin(), row.end(), bands.begin() + static_cast<long>(bandStart),
                       [](const QRect& a, const QRect& b) {
                           return a.left() == b.left() && a.width() == b.width();
                       });
        if (same) {
            for (size_t i = bandStart; i < bands.size(); ++i) bands[i].setBottom(y);
        } else if (!row.empty()) {
            bandStart = bands.size();
            bands.insert(bands.end(), row.begin(), row.end());
        }
    }
    QRegion painted;
    // Bands top to bottom, runs left to right: the order setRects takes.
    if (!bands.empty()) painted.setRects(bands.data(), static_cast<int>(bands.size()));
    return painted;
}

ShapeTracker::Change ShapeTracker::Update(const gdi::Bitmap& store, const QRegion& area) {
    QRegion now;
    for (const QRect& r : area) now += PaintedIn(store, r);
    const QRegion before = m_shape.intersected(area);
    Change c{before.subtracted(now), now.subtracted(before)};
    m_shape = m_shape.subtracted(c.removed).united(c.added);
    return c;
}

namespace {

// Opaque colour over black, or transparent black: the premultiplied pixels
// an alpha visual takes; without alpha the top byte is not looked at.
inline std::uint32_t Shown(std::uint32_t keep, std::uint32_t set) {
    return Painted(keep, set) ? 0xFF000000u | set : 0u;
}

}  // namespace

void ComposeDevice(const gdi::Bitmap& store, const art::SurfaceMap::Piece& piece,
                   const QRect& device, std::uint32_t* out) {
    const int k = piece.scale;
    const int end = device.right() + 1;
    for (int dy = device.top(); dy <= device.bottom(); ++dy) {
        const QPoint s0 = piece.StoreAt(QPoint(device.left(), dy));
        int sx = s0.x();
        int dx = device.left();
        while (dx < end) {
            const gdi::Bitmap::ConstOverlayRun run = store.ReadOverlay(sx, s0.y());
            if (run.count <= 0) {
                // Outside the store: nothing to show.
                std::fill(out, out + (end - dx), 0u);
                out += end - dx;
                break;
            }
            if (k == 1) {
                // The common case, pixel for pixel.
                const int n = std::min<int>(run.count, end - dx);
                if (!run.set) {
                    std::fill(out, out + n, 0u);
                } else {
                    for (int i = 0; i < n; ++i) out[i] = Shown(run.keep[i], run.set[i]);
                }
                out += n;
                dx += n;
                sx += n;
                continue;
            }
            for (int n = 0; n < run.count && dx < end; ++n, ++sx) {
                const std::uint32_t v = run.set ? Shown(run.keep[n], run.set[n]) : 0u;
                // The device pixels of this store pixel's block in the row.
                const int blockEnd =
                    std::min(end, piece.target.left() + (sx - piece.store.left() + 1) * k);
                for (; dx < blockEnd; ++dx) *out++ = v;
            }
        }
    }
}

QRegion DeviceRegion(const art::SurfaceMap& map, const QRegion& store) {
    QRegion device;
    for (const QRect& r : store)
        for (const art::SurfaceMap::Piece& piece : map.Shown(r)) device += piece.clip;
    return device;
}

struct OverlayPresenter::X {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    std::uint8_t depth = 24;
    std::uint32_t maxBytes = 0;   // of one request's image data
    bool swap = false;            // the server takes images most significant byte first
    std::uint32_t eventMask = 0;  // what the toolkit hears of the window
    QRect root;                   // where the window is, in the root's pixels
};

struct OverlayPresenter::Exposures : QAbstractNativeEventFilter {
    OverlayPresenter* presenter = nullptr;
    xcb_window_t window = 0;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = e->response_type & 0x7f;
        if (kind == XCB_CONFIGURE_NOTIFY) {
            // Moved or resized (by the window manager, maybe later than
            // asked): the toolkit hears it too.
            const auto* n = static_cast<const xcb_configure_notify_event_t*>(message);
            if (n->window == window) presenter->Configured(n->width, n->height);
            return false;
        }
        if (kind != XCB_EXPOSE) return false;
        const auto* x = static_cast<const xcb_expose_event_t*>(message);
        if (x->window != window) return false;
        presenter->Repaint(QRect(x->x, x->y, x->width, x->height));
        return true;
    }
};

OverlayPresenter::OverlayPresenter(WId window, bool translucent)
    : m_x(std::make_unique<X>()), m_translucent(translucent) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    m_x->c = c;
    m_x->window = static_cast<xcb_window_t>(window);
    // Both asked at once: one wait.
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(c, m_x->window);
    const xcb_get_window_attributes_cookie_t attributes = xcb_get_window_attributes(c, m_x->window);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, geometry, nullptr);
    // Not mapped yet, so a child of the root: where it is on the screen.
    if (g) {
        m_x->depth = g->depth;
        m_x->root = QRect(g->x, g->y, g->width, g->height);
    }
    std::free(g);
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, attributes, nullptr);
    if (a) m_x->eventMask = a->your_event_mask;
    std::free(a);
    // Room for the request's header besides the pixels.
    m_x->maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    m_x->swap = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    m_x->gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, m_x->gc, m_x->window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    if (translucent) {
        // Exposed or cleared parts become transparent black, not garbage.
        const std::uint32_t transparent = 0;
        xcb_change_window_attributes(c, m_x->window, XCB_CW_BACK_PIXEL, &transparent);
    } else {
        ClearShape();
    }
    m_exposures = std::make_unique<Exposures>();
    m_exposures->presenter = this;
    m_exposures->window = m_x->window;
    if (qGuiApp) qGuiApp->installNativeEventFilter(m_exposures.get());
    xcb_flush(c);
}

OverlayPresenter::~OverlayPresenter() {
    if (m_exposures && qGuiApp) qGuiApp->removeNativeEventFilter(m_exposures.get());
    if (!m_x->c) return;
    xcb_free_gc(m_x->c, m_x->gc);
    xcb_flush(m_x->c);
}

void OverlayPresenter::ClearShape() {
    if (!m_x->c || m_translucent) return;
    // No rectangles: an empty shape (a window with no shape at all would
    // show whole).
    xcb_shape_rectangles(m_x->c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, m_x->window, 0, 0, 0, nullptr);
    xcb_flush(m_x->c);
}

void OverlayPresenter::SetMap(art::SurfaceMap map) {
    m_map = std::move(map);
    if (m_x->c) m_place = m_x->root.translated(-m_map.nativeOrigin);
    PlaceInStore();
}

void OverlayPresenter::SetPlace(const QRect& device) {
    // On an X server the window's own geometry, as the server has it, says
    // where its pixels go: the toolkit rounds logical pixels its own way,
    // and a window manager moves a window when it gets to it.
    if (m_x->c) return;
    m_place = device;
    PlaceInStore();
}

void OverlayPresenter::Configured(int width, int height) {
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        m_x->c,
        xcb_translate_coordinates(m_x->c, m_x->window,
                                  xcb_setup_roots_iterator(xcb_get_setup(m_x->c)).data->root, 0, 0),
        nullptr);
    if (!t) return;
    const QRect root(t->dst_x, t->dst_y, width, height);
    std::free(t);
    if (root == m_x->root) return;
    m_x->root = root;
    m_place = root.translated(-m_map.nativeOrigin);
    PlaceInStore();
    // What it held was clear where it was; here it shows what is here.
    Refresh();
}

void OverlayPresenter::PlaceInStore() {
    m_inStore = QRegion();
    for (const art::SurfaceMap::Piece& piece : m_map.Pieces(m_place)) m_inStore += piece.store;
}

void OverlayPresenter::ChangeShape(std::uint8_t op, const QRegion& storeRegion) {
    const QRegion region = storeRegion.intersected(m_inStore);
    if (region.isEmpty()) return;
    // At scale 1 everywhere the store's bands are the surface's.
    const QRegion device = (m_map.Plain() ? region.translated(m_map.artOrigin - m_map.nativeOrigin)
                                          : DeviceRegion(m_map, region))
                               .intersected(m_place)
                               .translated(-m_place.topLeft());
    if (device.isEmpty()) return;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<size_t>(device.rectCount()));
    for (const QRect& d : device)
        rects.push_back({static_cast<std::int16_t>(d.x()), static_cast<std::int16_t>(d.y()),
                         static_cast<std::uint16_t>(d.width()),
                         static_cast<std::uint16_t>(d.height())});
    xcb_shape_rectangles(m_x->c, op, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                         m_x->window, 0, 0, static_cast<std::uint32_t>(rects.size()), rects.data());
}

void OverlayPresenter::Present(const gdi::Bitmap& store, const QRegion& dirty,
                               const ShapeTracker::Change& c) {
    // Most of the surface's windows show none of a tick's change (the
    // shape's changes lie within it too).
    if (!m_x->c || !dirty.boundingRect().intersects(m_inStore.boundingRect())) return;
    if (!m_translucent) {
        ChangeShape(XCB_SHAPE_SO_SUBTRACT, c.removed);
        if (!c.added.isEmpty()) {
            // What the shape gains is painted right after: its exposure
            // would only wake this program to send the same pixels again.
            // The X server takes the three requests in a row (another
            // client comes between them only where this one's time slice
            // of some milliseconds ends right there), so another window's
            // exposure of this one is as good as never missed.
            const std::uint32_t quiet = m_x->eventMask & ~std::uint32_t{XCB_EVENT_MASK_EXPOSURE};
            xcb_change_window_attributes(m_x->c, m_x->window, XCB_CW_EVENT_MASK, &quiet);
            ChangeShape(XCB_SHAPE_SO_UNION, c.added);
            xcb_change_window_attributes(m_x->c, m_x->window, XCB_CW_EVENT_MASK, &m_x->eventMask);
        }
    }
    for (const QRect& r : dirty.intersected(m_inStore)) PutPixels(store, r);
    xcb_flush(m_x->c);
}

void OverlayPresenter::Repaint(const QRect& local) {
    if (!m_x->c || !m_store) return;
    const QRect device = local.translated(m_place.topLeft()).intersected(m_place);
    for (const art::SurfaceMap::Piece& piece : m_map.Pieces(device)) {
        if (m_translucent) {
            PutPixels(*m_store, piece.store);
        } else if (m_shape) {
            // Outside the shape nothing shows.
            for (const QRect& r : m_shape->intersected(piece.store)) PutPixels(*m_store, r);
        }
    }
    xcb_flush(m_x->c);
}

void OverlayPresenter::Refresh() {
    if (!m_x->c || !m_store) return;
    if (!m_translucent) {
        ClearShape();
        if (m_shape) {
            const std::uint32_t quiet = m_x->eventMask & ~std::uint32_t{XCB_EVENT_MASK_EXPOSURE};
            xcb_change_window_attributes(m_x->c, m_x->window, XCB_CW_EVENT_MASK, &quiet);
            ChangeShape(XCB_SHAPE_SO_UNION, *m_shape);
            xcb_change_window_attributes(m_x->c, m_x->window, XCB_CW_EVENT_MASK, &m_x->eventMask);
        }
    }
    Repaint(QRect(QPoint(0, 0), m_place.size()));
}

void OverlayPresenter::PutPixels(const gdi::Bitmap& store, const QRect& area) {
    const QRect r = area.intersected(Bounds(store));
    if (r.isEmpty()) return;
    for (const art::SurfaceMap::Piece& piece : ToDevice(r)) PutPiece(store, piece);
    // A full-screen band once is no reason to keep its buffer.
    if (m_buffer.capacity() > 64 * 1024) std::vector<std::uint32_t>().swap(m_buffer);
}

void OverlayPresenter::ClearArea(const QRect& device) {
    const QRect d = device.intersected(m_place).translated(-m_place.topLeft());
    if (d.isEmpty()) return;
    xcb_clear_area(m_x->c, 0, m_x->window, static_cast<std::int16_t>(d.x()),
                   static_cast<std::int16_t>(d.y()), static_cast<std::uint16_t>(d.width()),
                   static_cast<std::uint16_t>(d.height()));
}

// In bands of one tile row: a band where no tile is held is transparent
// (cleared to the window's background with a compositor, outside the shape
// without one); elsewhere the tiles' columns are sent as one image, each
// store pixel a block of the monitor's scale.
void OverlayPresenter::PutPiece(const gdi::Bitmap& store, const art::SurfaceMap::Piece& piece) {
    const QRect& r = piece.store;
    constexpr int T = gdi::Bitmap::kOverlayTile;
    for (int top = r.top(); top <= r.bottom(); top = (top / T + 1) * T) {
        const int bottom = std::min(r.bottom(), (top / T + 1) * T - 1);
        // The columns of held tiles in this band.
        int first = -1, last = -1;
        for (int x = r.left(); x <= r.right(); x = (x / T + 1) * T) {
            if (store.ReadOverlay(x, top).set) {
                if (first < 0) first = x;
                last = std::min(r.right(), (x / T + 1) * T - 1);
            }
        }
        const QRect band(r.left(), top, r.width(), bottom - top + 1);
        if (first < 0) {
            if (m_translucent) ClearArea(piece.Device(band));
            continue;
        }
        if (m_translucent) {
            // Clear on either side of the held tiles.
            for (const QRect& side : {QRect(QPoint(band.left(), top), QPoint(first - 1, bottom)),
                                      QRect(QPoint(last + 1, top), QPoint(band.right(), bottom))})
                if (!side.isEmpty()) ClearArea(piece.Device(side));
        }
        const QRect d =
            piece.Device(QRect(QPoint(first, top), QPoint(last, bottom))).intersected(m_place);
        if (d.isEmpty()) continue;
        const int w = d.width();
        const int rows =
            std::max(1, std::min<int>(d.height(), static_cast<int>(m_x->maxBytes / (4u * w))));
        for (int y0 = d.top(); y0 <= d.bottom(); y0 += rows) {
            const QRect part(d.left(), y0, w, std::min(rows, d.bottom() + 1 - y0));
            m_buffer.resize(static_cast<size_t>(w) * part.height());
            ComposeDevice(store, piece, part, m_buffer.data());
            if (m_x->swap)
                for (std::uint32_t& v : m_buffer) v = __builtin_bswap32(v);
            xcb_put_image(m_x->c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_x->window, m_x->gc,
                          static_cast<std::uint16_t>(part.width()),
                          static_cast<std::uint16_t>(part.height()),
                          static_cast<std::int16_t>(part.x() - m_place.x()),
                          static_cast<std::int16_t>(part.y() - m_place.y()), 0, m_x->depth,
                          static_cast<std::uint32_t>(m_buffer.size() * 4),
                          reinterpret_cast<const std::uint8_t*>(m_buffer.data()));
        }
    }
}

}  // namespace platform::window::x11
