// Putting the desktop overlay on screen without a toolkit backing store:
// the changed pixels go to the X server as images on the toolkit's own
// connection (no reply awaited), and without a compositor the window's
// shape changes by exactly the pixels that became painted or clear, so the
// server exposes only what the cat uncovered.
#pragma once

#include <QRect>
#include <QRegion>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/qt/art/art_scale.h"

namespace platform::window::x11 {

// An overlay pixel is shown when it is not the identity over the background.
inline bool Painted(std::uint32_t keep, std::uint32_t set) {
    return !(keep == 0x00FFFFFF && set == 0);
}

// The painted pixels of the store, kept up to date one changed area at a
// time: what the window's shape is to be without a compositor.
class ShapeTracker {
public:
    struct Change {
        QRegion removed;  // painted before, clear now
        QRegion added;    // clear before, painted now
    };
    // The store's painted pixels inside `area` may have changed.
    Change Update(const gdi::Bitmap& store, const QRegion& area);
    void Reset() { m_shape = QRegion(); }
    const QRegion& Shape() const { return m_shape; }

private:
    QRegion m_shape;
};

// The painted pixels of the store inside `r`, as rows of runs.
QRegion PaintedIn(const gdi::Bitmap& store, const QRect& r);

// The device pixels `device` (inside `piece.clip`) as the window shows the
// piece of the store: each store pixel a scale x scale block, opaque colour
// or transparent black (premultiplied), row after row.
void ComposeDevice(const gdi::Bitmap& store, const art::SurfaceMap::Piece& piece,
                   const QRect& device, std::uint32_t* out);
// The device pixels that show a region of the store (the window's shape
// for a region of painted pixels), in the toolkit's canonical bands.
QRegion DeviceRegion(const art::SurfaceMap& map, const QRegion& store);

// Sends pixels and shape changes of one X window, which shows one place of
// the surface's device pixels (a tile); does nothing when the platform is
// not xcb.
//
// The window's exposures are answered here, before the toolkit sees them,
// by the pixels of the exposed area alone: a window over the cat moved
// away, or (under a window manager that copies the shape onto its frame)
// the frame caught up with a shape that grew, after the pixels it clipped.
class OverlayPresenter {
public:
    // `translucent`: the window has an alpha channel (a compositor shows
    // it); otherwise its shape starts empty.
    OverlayPresenter(WId window, bool translucent);
    ~OverlayPresenter();
    OverlayPresenter(const OverlayPresenter&) = delete;
    OverlayPresenter& operator=(const OverlayPresenter&) = delete;

    // The shape first, then the pixels: the X server keeps nothing outside
    // a window's shape, so pixels sent before the shape grows are lost.
    void Present(const gdi::Bitmap& store, const QRegion& dirty, const ShapeTracker::Change& c);
    // What to answer exposures from: the store and its painted pixels, as
    // they are when the exposure comes.
    void SetSource(const gdi::Bitmap* store, const QRegion* shape) {
        m_store = store;
        m_shape = shape;
    }
    // The store's pixels over an exposed area of the window (its own
    // device pixels).
    void Repaint(const QRect& local);
    // All of the place afresh, shape and pixels, from the source: the
    // window has just been moved there.
    void Refresh();
    // An empty shape (nothing shows).
    void ClearShape();
    // Where the store's pixels show on the surface's device pixels (at
    // scale 1 everywhere, where they are).
    void SetMap(art::SurfaceMap map);
    // The surface's device pixels the window is to cover (its own pixel
    // (0, 0) is the place's top left), where the window's geometry cannot
    // be asked of an X server.
    void SetPlace(const QRect& device);
    // The window was moved or resized: where it is now is asked of the X
    // server, and shows what the store has there.
    void Configured(int width, int height);
    const QRect& Place() const { return m_place; }

private:
    void PutPixels(const gdi::Bitmap& store, const QRect& r);
    void PutPiece(const gdi::Bitmap& store, const art::SurfaceMap::Piece& piece);
    void ClearArea(const QRect& device);
    void ChangeShape(std::uint8_t op, const QRegion& region);
    // Store rectangles to device pixels, in this one place: per monitor the
    // part of the store and the blocks of its scale that show it.
    QVarLengthArray<art::SurfaceMap::Piece, 4> ToDevice(const QRect& r) const {
        return m_map.Shown(r);
    }
    // The store's pixels that show in the place.
    void PlaceInStore();

    struct X;
    struct Exposures;
    std::unique_ptr<X> m_x;
    std::unique_ptr<Exposures> m_exposures;
    bool m_translucent;
    art::SurfaceMap m_map;
    QRect m_place;      // in the surface's device pixels
    QRegion m_inStore;  // the store pixels shown there
    std::vector<std::uint32_t> m_buffer;
    const gdi::Bitmap* m_store = nullptr;
    const QRegion* m_shape = nullptr;  // in store pixels; unused with a compositor
};

}  // namespace platform::window::x11
