#include "engine/cat_chase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

LONG SaturatingSub(LONG a, LONG b) {
    const std::int64_t s = static_cast<std::int64_t>(a) - b;
    return static_cast<LONG>(std::clamp<std::int64_t>(s, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

RunSprites RunSpritesFor(double t, double dx) {
    const bool right = dx > 0;
    if (t >= 0.92) return {131, 132};                                            // down
    if (t >= 0.38) return right ? RunSprites{134, 135} : RunSprites{142, 143};   // down-right/left
    if (t >= -0.38) return right ? RunSprites{141, 144} : RunSprites{133, 136};  // right/left
    if (t > -0.92) return right ? RunSprites{145, 146} : RunSprites{137, 138};   // up-right/left
    return {157, 158};                                                           // up
}

ChaseVector ChaseVectorTo(POINT from, POINT target) {
    // The differences of two 32-bit coordinates need 33 bits.
    const double dx = static_cast<double>(static_cast<std::int64_t>(target.x) - from.x);
    const double dy = static_cast<double>(static_cast<std::int64_t>(target.y) - from.y);
    const double d = std::sqrt(dx * dx + dy * dy);
    return {dx, dy, d, d > 0 ? dy / d : 0.0};
}

POINT MoveAlong(POINT pos, const ChaseVector& v, UINT travelDistance) {
    if (!(v.d > 0)) return pos;  // on the target: no direction to move in
    // k is infinite for a stride of 0, and the quotients are then 0.
    const double k = v.d / static_cast<double>(travelDistance);
    return {SaturatingAdd(pos.x, SaturateToLong(v.dx / k)),
            SaturatingAdd(pos.y, SaturateToLong(v.dy / k))};
}

POINT ClampToSurface(POINT pos, const RECT& bounds, float factor) {
    if (pos.x < 1) pos.x = 1;
    if (pos.y < 1) pos.y = 1;
    const float m = factor * 32.0f;
    const LONG margin = SaturateToLong(m);
    if (static_cast<float>(pos.x) > static_cast<float>(bounds.right) - m)
        pos.x = SaturatingSub(bounds.right, margin);
    if (static_cast<float>(pos.y) > static_cast<float>(bounds.bottom) - m)
        pos.y = SaturatingSub(bounds.bottom, margin);
    return pos;
}

namespace {

// The rectangles wholly shown by the monitors: each monitor, and for every
// two whose spans meet on one axis and overlap on the other, the band across
// both where they overlap.
std::vector<RECT> ShownAreas(const std::vector<RECT>& monitors) {
    std::vector<RECT> areas;
    for (const RECT& m : monitors)
        if (m.right > m.left && m.bottom > m.top) areas.push_back(m);
    const std::size_t n = areas.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const RECT a = areas[i];
            const RECT b = areas[j];
            const LONG top = std::max(a.top, b.top);
            const LONG bottom = std::min(a.bottom, b.bottom);
            if (top < bottom && a.left <= b.right && b.left <= a.right)
                areas.push_back(
                    {std::min(a.left, b.left), top, std::max(a.right, b.right), bottom});
            const LONG left = std::max(a.left, b.left);
            const LONG right = std::min(a.right, b.right);
            if (left < right && a.top <= b.bottom && b.top <= a.bottom)
                areas.push_back(
                    {left, std::min(a.top, b.top), right, std::max(a.bottom, b.bottom)});
        }
    }
    return areas;
}

// Where the cat's top-left corner may be so that its box is inside a shown
// area: inclusive limits, in 64 bits so that no edge overflows.
struct Span {
    std::int64_t xlo, xhi, ylo, yhi;
    bool Holds(POINT p) const { return p.x >= xlo && p.x <= xhi && p.y >= ylo && p.y <= yhi; }
    POINT Nearest(POINT p) const;
};

LONG ToLong(std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
}

POINT Span::Nearest(POINT p) const {
    return {ToLong(std::clamp<std::int64_t>(p.x, xlo, xhi)),
            ToLong(std::clamp<std::int64_t>(p.y, ylo, yhi))};
}

// Where the cat may stand in both areas; nothing when they do not meet.
std::optional<Span> Overlap(const Span& a, const Span& b) {
    const Span both{std::max(a.xlo, b.xlo), std::min(a.xhi, b.xhi), std::max(a.ylo, b.ylo),
                    std::min(a.yhi, b.yhi)};
    if (both.xlo > both.xhi || both.ylo > both.yhi) return std::nullopt;
    return both;
}

// On a monitor smaller than the box the far limit wins, as on one surface.
std::vector<Span> CatSpans(const std::vector<RECT>& monitors, float factor) {
    const LONG margin = SaturateToLong(factor * 32.0f);
    std::vector<Span> spans;
    for (const RECT& r : ShownAreas(monitors)) {
        const std::int64_t xhi = std::int64_t{r.right} - margin;
        const std::int64_t yhi = std::int64_t{r.bottom} - margin;
        spans.push_back({std::min<std::int64_t>(std::int64_t{r.left} + 1, xhi), xhi,
                         std::min<std::int64_t>(std::int64_t{r.top} + 1, yhi), yhi});
    }
    return spans;
}

// Counted in double: the squares of 33-bit differences overflow.
double Distance2(POINT a, POINT b) {
    const double dx = static_cast<double>(std::int64_t{a.x} - b.x);
    const double dy = static_cast<double>(std::int64_t{a.y} - b.y);
    return dx * dx + dy * dy;
}
double Distance(POINT a, POINT b) {
    return std::sqrt(Distance2(a, b));
}

}  // namespace

namespace {

// The place of the spans nearest to `pos`; `pos` itself without any.
POINT NearestOf(const std::vector<Span>& spans, POINT pos) {
    bool found = false;
    double bestDistance = 0;
    POINT best = pos;
    for (const Span& s : spans) {
        const POINT p = s.Nearest(pos);
        const double d = Distance2(p, pos);
        if (!found || d < bestDistance) {
            found = true;
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

}  // namespace

POINT ClampToMonitors(POINT pos, const std::vector<RECT>& monitors, float factor) {
    return NearestOf(CatSpans(monitors, factor), pos);
}

namespace {

// A way through several shown areas (monitors in a staircase, say), when
// no area the cat is in meets one the target is in: the shortest chain of
// overlapping areas, each entered at the place nearest to where the last
// was entered. Gives the first place to run to, or nothing when no chain
// leads there.
std::optional<POINT> FirstStepOfLongWay(POINT pos, POINT target, const std::vector<Span>& spans) {
    const std::size_t n = spans.size();
    struct Node {
        double length = std::numeric_limits<double>::infinity();
        POINT entry{};
        POINT first{};
        bool start = false;
        bool done = false;
    };
    std::vector<Node> nodes(n);
    for (std::size_t i = 0; i < n; ++i)
        if (spans[i].Holds(pos)) nodes[i] = Node{0.0, pos, pos, true, false};
    std::optional<POINT> best;
    double bestLength = std::numeric_limits<double>::infinity();
    for (;;) {
        std::size_t at = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!nodes[i].done && std::isfinite(nodes[i].length) &&
                (at == n || nodes[i].length < nodes[at].length))
                at = i;
        if (at == n) break;
        Node& here = nodes[at];
        here.done = true;
        if (spans[at].Holds(target)) {
            const double length = here.length + Distance(here.entry, target);
            if (length < bestLength) {
                bestLength = length;
                best = here.first;
            }
            continue;
        }
        for (std::size_t j = 0; j < n; ++j) {
            if (nodes[j].done) continue;
            const std::optional<Span> both = Overlap(spans[at], spans[j]);
            if (!both) continue;
            const POINT via = both->Nearest(here.entry);
            const double length = here.length + Distance(here.entry, via);
            if (length < nodes[j].length) {
                // The first place to run to is where the second area is entered.
                nodes[j] = Node{length, via, here.start ? via : here.first, false, false};
            }
        }
    }
    return best;
}

}  // namespace

POINT ChaseWaypoint(POINT pos, POINT target, const std::vector<RECT>& monitors, float factor) {
    const std::vector<Span> spans = CatSpans(monitors, factor);
    for (const Span& s : spans)
        if (s.Holds(pos) && s.Holds(target)) return target;  // a straight run is all shown
    // Otherwise first into an area the target shares with one of the cat's,
    // at the place of their overlap that makes the shortest way.
    bool found = false;
    double bestLength = 0;
    POINT best = target;
    for (const Span& from : spans) {
        if (!from.Holds(pos)) continue;
        for (const Span& to : spans) {
            if (!to.Holds(target)) continue;
            const std::optional<Span> both = Overlap(from, to);
            if (!both) continue;
            const POINT via = both->Nearest(pos);
            const double length = Distance(pos, via) + Distance(via, target);
            if (!found || length < bestLength) {
                found = true;
                bestLength = length;
                best = via;
            }
        }
    }
    if (found) return best;
    return FirstStepOfLongWay(pos, target, spans).value_or(target);
}

POINT KeepOnMonitors(RECT box, const std::vector<RECT>& areas, const RECT& desktop) {
    const std::int64_t w = std::int64_t{box.right} - box.left;
    const std::int64_t h = std::int64_t{box.bottom} - box.top;
    constexpr std::int64_t kOpen = std::numeric_limits<std::int64_t>::max();
    std::vector<Span> spans;
    for (const RECT& r : ShownAreas(areas)) {
        // Beyond the desktop's own edges nothing is shown anyway.
        Span s{r.left <= desktop.left ? -kOpen : r.left,
               r.right >= desktop.right ? kOpen : std::int64_t{r.right} - w,
               r.top <= desktop.top ? -kOpen : r.top,
               r.bottom >= desktop.bottom ? kOpen : std::int64_t{r.bottom} - h};
        s.xlo = std::min(s.xlo, s.xhi);
        s.ylo = std::min(s.ylo, s.yhi);
        spans.push_back(s);
    }
    return NearestOf(spans, POINT{box.left, box.top});
}
