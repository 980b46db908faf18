// Art pixels: the one coordinate space the cat, the pointer, the view's
// geometry and the monitors list share. The art is drawn at a whole scale
// per monitor, so every pixel of it is an equal square block of screen
// pixels: the nearest whole number to the monitor's scale, halves rounding
// up, never below 1 (1.25 -> 1, 1.5 -> 2, 2 -> 2, 2.5 -> 3).
//
// On a monitor with native origin O, art origin A and art scale k, the
// native point N is the art point A + (N - O) / k. A is O, except where a
// monitor left of or above it has a higher scale: its art is smaller than
// its native size, and A moves up to it (LayOut), so that monitors that
// touch on screen touch in art pixels too and the cat can walk across.
// Qt's own logical coordinates keep each monitor's native origin and
// divide by the monitor's device pixel ratio, so at whole scales (one
// scale, or a lower one left and above) art pixels are Qt's logical pixels.
// Menus, dialogs and the frame's placement stay in logical pixels at the
// user's own (possibly fractional) scale.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QVarLengthArray>
#include <span>
#include <vector>

class QScreen;
class QWidget;

namespace platform::window::art {

// The whole scale the art is drawn at for a device pixel ratio.
int WholeScale(qreal devicePixelRatio);

// One monitor, as the mapping needs it.
struct MonitorScale {
    QPoint origin;     // native origin, which Qt keeps as the logical one
    QPoint artOrigin;  // where the monitor starts in art pixels
    const QScreen* screen = nullptr;
    QSize nativeSize;   // in screen pixels
    QSize logicalSize;  // in Qt's logical pixels
    qreal dpr = 1;      // Qt's device pixel ratio there
    int scale = 1;      // the art's whole scale there

    static MonitorScale Make(QPoint origin, QSize nativeSize, qreal dpr);

    static MonitorScale Of(const QScreen* screen);

    QRect Native() const { return {origin, nativeSize}; }
    QRect Logical() const { return {origin, logicalSize}; }
    // A partly shown last art pixel counts: the store covers the monitor.
    QRect Art() const;

    QPointF LogicalToNative(QPointF logical) const { return origin + (logical - origin) * dpr; }
    QPointF NativeToLogical(QPointF native) const { return origin + (native - origin) / dpr; }
    // Whole art pixels: the one whose block holds the native point.
    QPoint NativeToArt(QPoint native) const;
    QPoint ArtToNative(QPoint art) const { return origin + (art - artOrigin) * scale; }
    QPoint LogicalToArt(QPointF logical) const;
    QPointF ArtToLogical(QPoint art) const { return NativeToLogical(ArtToNative(art)); }
};

// Moves the monitors' art origins up to their left and upper neighbours,
// keeping any native gap between them (in its native width): monitors that
// touch on screen touch in art pixels. A monitor without such a neighbour
// keeps its native origin.
void LayOut(std::span<MonitorScale> monitors);

// The monitor whose rectangle (of the given kind) holds the point, else the
// nearest; null for an empty list.
const MonitorScale* AtLogical(std::span<const MonitorScale> monitors, QPointF logical);
const MonitorScale* AtArt(std::span<const MonitorScale> monitors, QPoint art);

const MonitorScale* AtNative(std::span<const MonitorScale> monitors, QPoint native);

// One window over every monitor (the desktop surface): its store is the
// monitors' art rectangles' bounding box, each monitor's part of it shown
// at that monitor's scale over that monitor's native pixels.
struct SurfaceMap {
    std::vector<MonitorScale> monitors;
    QPoint artOrigin;     // the store's (0, 0) in art pixels
    QPoint nativeOrigin;  // the window's (0, 0) in native pixels
    qreal dpr = 1;        // the window's device pixel ratio

    // Laid out (LayOut) over these monitors, for a window whose ratio is `dpr`.
    static SurfaceMap Over(std::vector<MonitorScale> monitors, qreal dpr);
    QRect ArtBounds() const;
    QRect NativeBounds() const;
    // At scale 1 everywhere the store is the window's pixels, as they are
    // (also where no monitor shows them).
    bool Plain() const;
    // The window's device pixels that show a part of the store.
    QRegion DeviceFromStore(const QRect& store) const;
    QRegion DeviceFromStore(const QRegion& store) const;
    // And its logical pixels that cover them.
    QRegion LogicalFromDevice(const QRegion& device) const;

    // What a rectangle of the window's device pixels shows: per monitor,
    // the store's pixels and where they go (device pixels, `scale` each).
    struct Piece {
        QRect store;
        QRect target;
        QRect clip;
        int scale;

        // The device pixels, on the piece's monitor, that show `part` of
        // its store.
        QRect Device(const QRect& part) const {
            return QRect(target.topLeft() + (part.topLeft() - store.topLeft()) * scale,
                         part.size() * scale)
                .intersected(clip);
        }
        // The store pixel whose block holds a device pixel of the piece.
        QPoint StoreAt(QPoint device) const {
            return store.topLeft() +
                   QPoint((device.x() - target.x()) / scale, (device.y() - target.y()) / scale);
        }
    };
    QVarLengthArray<Piece, 4> Pieces(const QRect& device) const;
    // Where a rectangle of the store shows: per monitor, its part of the
    // store, that part's blocks (`target`) and those of their device pixels
    // that lie on the monitor (`clip`). At scale 1 everywhere, the rectangle
    // itself, as it is.
    QVarLengthArray<Piece, 4> Shown(const QRect& store) const;
};

// A rectangle's outward cover after scaling: every pixel it touches.
QRect ScaledOut(const QRect& r, qreal by);

// The toolkit's screens, laid out.
std::vector<MonitorScale> PresentMonitors();
// The screen that shows the widget's window, laid out among the others.
MonitorScale OfWidget(const QWidget* widget);
// Global conversions over the present screens.
QPoint ArtFromLogical(QPointF logical);
QPoint LogicalFromArt(QPoint art);

}  // namespace platform::window::art
