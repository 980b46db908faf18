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

// Sends pixels and shape changes of one X window; does nothing when the
// platform is not xcb.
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
    // Everything drawn, again (after an exposure).
    void PresentAll(const gdi::Bitmap& store, const QRegion& shape);
    // An empty shape (nothing shows).
    void ClearShape();

private:
    void PutPixels(const gdi::Bitmap& store, const QRect& r);
    void ChangeShape(std::uint8_t op, const QRegion& region);
    // Store rectangles to device pixels, in this one place.
    static QRect ToDevice(const QRect& r) { return r; }

    struct X;
    std::unique_ptr<X> m_x;
    bool m_translucent;
    std::vector<std::uint32_t> m_buffer;
};

}  // namespace platform::window::x11
