/*
 * Finds each monitor's free area by turning every strut into the rectangles it reserves on the
 * whole screen, then moving in the edges of the monitors they meet. Strut::Full only fills in the
 * ranges; MonitorWorkAreas does the cutting.
 */
#include "platform/window/work_areas.h"

#include <algorithm>

namespace platform::window {

namespace {

// Right and bottom are exclusive, so rectangles that only share an edge do not meet.
bool Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

Strut Strut::Full(LONG left, LONG right, LONG top, LONG bottom, const RECT& screen) {
    Strut s;
    s.left = left;
    s.right = right;
    s.top = top;
    s.bottom = bottom;
    s.leftStartY = s.rightStartY = screen.top;
    // Ends are inclusive: a screen bottom of 1080 gives 1079, and MonitorWorkAreas adds the 1
    // back.
    s.leftEndY = s.rightEndY = screen.bottom - 1;
    s.topStartX = s.bottomStartX = screen.left;
    s.topEndX = s.bottomEndX = screen.right - 1;
    return s;
}

std::vector<RECT> MonitorWorkAreas(const std::vector<RECT>& monitors, const RECT& screen,
                                   const std::vector<Strut>& struts,
                                   const std::optional<RECT>& managerWorkArea) {
    std::vector<RECT> areas;
    areas.reserve(monitors.size());
    for (const RECT& m : monitors) {
        RECT a = m;
        for (const Strut& s : struts) {
            // The reserved rectangles, in screen coordinates; a range's end
            // is its last pixel.
            if (s.left > 0) {
                const RECT r{screen.left, s.leftStartY, screen.left + s.left, s.leftEndY + 1};
                // Tested against the whole monitor, not the shrunken area, so the order of struts
                // does not matter; max keeps the deepest panel instead of adding widths up.
                if (Meets(r, m)) a.left = std::max(a.left, r.right);
            }
            if (s.right > 0) {
                const RECT r{screen.right - s.right, s.rightStartY, screen.right, s.rightEndY + 1};
                if (Meets(r, m)) a.right = std::min(a.right, r.left);
            }
            if (s.top > 0) {
                const RECT r{s.topStartX, screen.top, s.topEndX + 1, screen.top + s.top};
                if (Meets(r, m)) a.top = std::max(a.top, r.bottom);
            }
            if (s.bottom > 0) {
                const RECT r{s.bottomStartX, screen.bottom - s.bottom, s.bottomEndX + 1,
                             screen.bottom};
                // With two 1920 by 1080 monitors side by side, a bottom strut of 40 over x 0 to
                // 1919 reserves (0, 1040, 1920, 1080): the left monitor's bottom becomes 1040,
                // while the right one, starting at 1920, is not met.
                if (Meets(r, m)) a.bottom = std::min(a.bottom, r.top);
            }
        }
        if (monitors.size() == 1 && managerWorkArea) {
            const RECT& w = *managerWorkArea;
            const RECT both{std::max(a.left, w.left), std::max(a.top, w.top),
                            std::min(a.right, w.right), std::min(a.bottom, w.bottom)};
            // A manager area that misses what the struts left is ignored.
            if (!Empty(both)) a = both;
        }
        areas.push_back(Empty(a) ? m : a);
    }
    return areas;
}

}  // namespace platform::window
