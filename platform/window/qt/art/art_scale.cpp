/*
 * Converts positions and areas between native pixels, the toolkit's logical coordinates and art
 * pixels, which each monitor enlarges by a whole number of its own. A monitor's record starts with
 * its art origin equal to its native one; LayOut then moves the art origins so that neighbours of
 * different scales still meet in art space, so it has to run before art positions on several
 * monitors are compared. SurfaceMap does the same for one surface spanning all monitors, and
 * splits rectangles into one part per monitor because no single factor fits them all. The free
 * functions at the end build the laid-out monitor list afresh from the present screens at each
 * call.
 */
#include "platform/window/qt/art/art_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVarLengthArray>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::window::art {

namespace {

// Rounds towards minus infinity where plain division rounds towards zero: -3 over 2 gives -((3 +
// 1) / 2) = -2. `b` must be positive.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int CeilDiv(int a, int b) {
    return -FloorDiv(-a, b);
}

// Squared distance from a point to a rectangle (0 inside).
double Distance2(const QRectF& r, QPointF p) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return dx * dx + dy * dy;
}

// On equal distances the earlier monitor wins. A point outside all of them still gets the closest
// one; null comes back only when no monitor is at a finite distance, as with an empty list.
template <typename RectOf>
const MonitorScale* Nearest(std::span<const MonitorScale> monitors, QPointF p, RectOf rectOf) {
    const MonitorScale* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const MonitorScale& m : monitors) {
        // Half-open rectangles: a point on the right edge belongs to the
        // neighbour that starts there.
        const QRect r = rectOf(m);
        // With a monitor from 0 to 1920 and its neighbour from 1920, the point 1920 is 0.5 away
        // from the first, whose right side is taken as 1919.5, and 0 from the second.
        const double d = Distance2(QRectF(r.x(), r.y(), r.width() - 0.5, r.height() - 0.5), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = &m;
        }
    }
    return best;
}

using Screens = QVarLengthArray<MonitorScale, 8>;  // no allocation for a pointer's query

Screens PresentScreens() {
    Screens out;
    for (const QScreen* s : QGuiApplication::screens()) out.push_back(MonitorScale::Of(s));
    LayOut(out);
    return out;
}

}  // namespace

// Rounds halves up: 1.25 gives 1, 1.5 gives 2 and 2.5 gives 3.
int WholeScale(qreal devicePixelRatio) {
    if (!(devicePixelRatio >= 1)) return 1;  // also NaN
    // The limit applies before the cast, so that a huge or infinite ratio never reaches the
    // conversion to int.
    return static_cast<int>(std::min<qreal>(std::floor(devicePixelRatio + 0.5), 64));
}

MonitorScale MonitorScale::Make(QPoint origin, QSize nativeSize, qreal dpr) {
    MonitorScale m;
    m.origin = origin;
    m.artOrigin = origin;
    m.nativeSize = nativeSize;
    m.dpr = dpr > 0 ? dpr : 1;
    m.logicalSize = QSize(qRound(nativeSize.width() / m.dpr), qRound(nativeSize.height() / m.dpr));
    m.scale = WholeScale(m.dpr);
    return m;
}

// Rounded up, so that a last art pixel that only partly fits still counts: 1367 native pixels at
// scale 2 are 684 art pixels.
QRect MonitorScale::Art() const {
    return {artOrigin,
            QSize(CeilDiv(nativeSize.width(), scale), CeilDiv(nativeSize.height(), scale))};
}

// Floored, so that every art pixel covers the same number of native ones on both sides of the
// origin: at scale 2, native offsets -2 and -1 give -1, and 0 and 1 give 0.
QPoint MonitorScale::NativeToArt(QPoint native) const {
    const QPoint d = native - origin;
    return artOrigin + QPoint(FloorDiv(d.x(), scale), FloorDiv(d.y(), scale));
}

QPoint MonitorScale::LogicalToArt(QPointF logical) const {
    const QPointF n = LogicalToNative(logical);
    // A logical position is a rounded native one: the nearest native pixel.
    return NativeToArt(QPoint(static_cast<int>(std::floor(n.x() + 1e-6)),
                              static_cast<int>(std::floor(n.y() + 1e-6))));
}

namespace {

// One axis of LayOut: `along` picks (start, length) of a rectangle on the
// axis, `across` on the other one.
template <typename Along, typename Across, typename Set>
void LayOutAxis(std::span<MonitorScale> monitors, Along along, Across across, Set set) {
    std::vector<MonitorScale*> order;
    for (MonitorScale& m : monitors) order.push_back(&m);
    std::stable_sort(order.begin(), order.end(), [&](const MonitorScale* a, const MonitorScale* b) {
        return along(a->Native()).first < along(b->Native()).first;
    });
    // In order of native start, so the art positions of the monitors before this one are already
    // final when they are read here.
    for (MonitorScale* m : order) {
        const auto [start, length] = along(m->Native());
        const auto [aStart, aLength] = across(m->Native());
        // The nearest monitor before it that it faces; of several as near,
        // the one whose art reaches furthest.
        bool found = false;
        int nearestEnd = 0, best = 0;
        for (const MonitorScale* n : order) {
            if (n == m) break;  // only those before it on the axis
            const auto [nStart, nLength] = along(n->Native());
            const auto [bStart, bLength] = across(n->Native());
            const int nEnd = nStart + nLength;
            // Strict comparisons: monitors that touch only at a corner do not face each other.
            const bool beside = bStart < aStart + aLength && aStart < bStart + bLength;
            if (nEnd > start || !beside) continue;
            const int artEnd = along(n->Art()).first + along(n->Art()).second;
            // The native gap is kept as it is, in art pixels. A 3840 wide monitor at scale 2
            // starting at 0 ends at art 1920, so a neighbour starting at native 3840 goes to 1920,
            // and one starting at 3940 to 2020.
            const int candidate = artEnd + (start - nEnd);
            if (!found || nEnd > nearestEnd || (nEnd == nearestEnd && candidate > best)) {
                nearestEnd = nEnd;
                best = candidate;
            }
            found = true;
        }
        // A monitor with nothing before it that it faces keeps the start LayOut gave it.
        if (found) set(*m, best);
    }
}

}  // namespace

// Starting again from the native origins makes a repeated call give the same result. The two
// passes do not disturb each other: facing is judged on native rectangles, and each pass sets one
// coordinate only.
void LayOut(std::span<MonitorScale> monitors) {
    for (MonitorScale& m : monitors) m.artOrigin = m.origin;
    const auto xs = [](const QRect& r) { return std::pair{r.x(), r.width()}; };
    const auto ys = [](const QRect& r) { return std::pair{r.y(), r.height()}; };
    LayOutAxis(monitors, xs, ys, [](MonitorScale& m, int x) { m.artOrigin.setX(x); });
    LayOutAxis(monitors, ys, xs, [](MonitorScale& m, int y) { m.artOrigin.setY(y); });
}

const MonitorScale* AtLogical(std::span<const MonitorScale> monitors, QPointF logical) {
    return Nearest(monitors, logical, [](const MonitorScale& m) { return m.Logical(); });
}

const MonitorScale* AtArt(std::span<const MonitorScale> monitors, QPoint art) {
    return Nearest(monitors, art, [](const MonitorScale& m) { return m.Art(); });
}

const MonitorScale* AtNative(std::span<const MonitorScale> monitors, QPoint native) {
    return Nearest(monitors, native, [](const MonitorScale& m) { return m.Native(); });
}

SurfaceMap SurfaceMap::Over(std::vector<MonitorScale> monitors, qreal dpr) {
    SurfaceMap map;
    map.monitors = std::move(monitors);
    // Must come before ArtBounds, which reads the art origins set here.
    LayOut(map.monitors);
    map.artOrigin = map.ArtBounds().topLeft();
    map.nativeOrigin = map.NativeBounds().topLeft();
    map.dpr = dpr > 0 ? dpr : 1;
    return map;
}

QRect SurfaceMap::ArtBounds() const {
    QRect all;
    for (const MonitorScale& m : monitors) all |= m.Art();
    return all;
}

QRect SurfaceMap::NativeBounds() const {
    QRect all;
    for (const MonitorScale& m : monitors) all |= m.Native();
    return all;
}

bool SurfaceMap::Plain() const {
    return std::all_of(monitors.begin(), monitors.end(),
                       [](const MonitorScale& m) { return m.scale == 1; });
}

// Store coordinates count from the art bounds' top-left, device coordinates from the native
// bounds' top-left. Parts of `store` on no monitor drop out, except when all scales are 1 and the
// rectangle is only shifted. The result is not cut at a monitor's edge as the clip in Shown is.
QRegion SurfaceMap::DeviceFromStore(const QRect& store) const {
    if (Plain()) return QRegion(store.translated(artOrigin - nativeOrigin));
    QRegion out;
    for (const MonitorScale& m : monitors) {
        const QRect a = store.translated(artOrigin).intersected(m.Art());
        if (a.isEmpty()) continue;
        out += QRect(m.ArtToNative(a.topLeft()) - nativeOrigin, a.size() * m.scale);
    }
    return out;
}

QRegion SurfaceMap::DeviceFromStore(const QRegion& store) const {
    if (Plain()) return store.translated(artOrigin - nativeOrigin);
    QRegion out;
    for (const QRect& r : store) out += DeviceFromStore(r);
    return out;
}

QRegion SurfaceMap::LogicalFromDevice(const QRegion& device) const {
    if (dpr == 1) return device;
    QRegion out;
    // Rounded outwards, so that each logical pixel the device area touches is included.
    for (const QRect& r : device) out += ScaledOut(r, 1 / dpr);
    return out;
}

// Goes from a device area back to the store pixels that fill it. The target holds whole art pixels
// and can reach beyond the clip: at scale 2, on a monitor whose origins are all 0, device columns
// 3 to 5 need art columns 1 and 2, whose target is columns 2 to 5.
QVarLengthArray<SurfaceMap::Piece, 4> SurfaceMap::Pieces(const QRect& device) const {
    QVarLengthArray<Piece, 4> out;
    for (const MonitorScale& m : monitors) {
        const QRect clip = device.intersected(m.Native().translated(-nativeOrigin));
        if (clip.isEmpty()) continue;
        // Every art pixel whose block the clip touches.
        const QRect native = clip.translated(nativeOrigin);
        const QPoint a0 = m.NativeToArt(native.topLeft());
        // QRect's bottomRight is the last pixel inside, so this names the last art pixel touched,
        // not the one after it.
        const QPoint a1 = m.NativeToArt(native.bottomRight());
        const QRect a = QRect(a0, a1).intersected(m.Art());
        if (a.isEmpty()) continue;
        out.push_back(Piece{a.translated(-artOrigin),
                            QRect(m.ArtToNative(a.topLeft()) - nativeOrigin, a.size() * m.scale),
                            clip, m.scale});
    }
    return out;
}

QVarLengthArray<SurfaceMap::Piece, 4> SurfaceMap::Shown(const QRect& store) const {
    QVarLengthArray<Piece, 4> out;
    if (store.isEmpty()) return out;
    if (Plain()) {
        const QRect device = store.translated(artOrigin - nativeOrigin);
        out.push_back(Piece{store, device, device, 1});
        return out;
    }
    for (const MonitorScale& m : monitors) {
        const QRect a = store.translated(artOrigin).intersected(m.Art());
        if (a.isEmpty()) continue;
        const QRect target(m.ArtToNative(a.topLeft()) - nativeOrigin, a.size() * m.scale);
        // A partly shown last art pixel stops at the monitor's edge.
        const QRect clip = target.intersected(m.Native().translated(-nativeOrigin));
        if (clip.isEmpty()) continue;
        out.push_back(Piece{a.translated(-artOrigin), target, clip, m.scale});
    }
    return out;
}

// The smallest whole rectangle that covers the scaled one: x 1, width 1 by 1.5 spans 1.5 to 3 and
// becomes 1 to 3. The 1e-6 keeps floating-point noise around a whole number from adding a row or
// column.
QRect ScaledOut(const QRect& r, qreal by) {
    if (r.isEmpty()) return {};
    const int left = static_cast<int>(std::floor(r.x() * by + 1e-6));
    const int top = static_cast<int>(std::floor(r.y() * by + 1e-6));
    const int right = static_cast<int>(std::ceil((r.x() + r.width()) * by - 1e-6));
    const int bottom = static_cast<int>(std::ceil((r.y() + r.height()) * by - 1e-6));
    // QRect's corner constructor takes the last pixel inside, hence one less than the exclusive
    // edges.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

MonitorScale MonitorScale::Of(const QScreen* screen) {
    if (!screen) return MonitorScale::Make(QPoint(0, 0), QSize(0, 0), 1);
    const QRect g = screen->geometry();
    const qreal dpr = screen->devicePixelRatio();
    MonitorScale m = MonitorScale::Make(
        g.topLeft(), QSize(qRound(g.width() * dpr), qRound(g.height() * dpr)), dpr);
    m.logicalSize = g.size();  // as the toolkit has it, rounding included
    m.screen = screen;
    return m;
}

std::vector<MonitorScale> PresentMonitors() {
    const Screens screens = PresentScreens();
    return {screens.begin(), screens.end()};
}

MonitorScale OfWidget(const QWidget* widget) {
    const QWidget* top = widget ? widget->window() : nullptr;
    const QScreen* screen = top ? top->screen() : QGuiApplication::primaryScreen();
    // Taken from the full list because the art origin depends on the other monitors; the fallback
    // below has its art origin at its own native origin.
    for (const MonitorScale& m : PresentScreens())
        if (m.screen == screen) return m;
    return MonitorScale::Of(screen);
}

// A position outside all monitors is converted by the nearest one's scale; without any monitor it
// is only rounded.
QPoint ArtFromLogical(QPointF logical) {
    const Screens screens = PresentScreens();
    const MonitorScale* m = AtLogical(screens, logical);
    return m ? m->LogicalToArt(logical) : logical.toPoint();
}

QPoint LogicalFromArt(QPoint art) {
    const Screens screens = PresentScreens();
    const MonitorScale* m = AtArt(screens, art);
    return m ? m->ArtToLogical(art).toPoint() : art;
}

}  // namespace platform::window::art
