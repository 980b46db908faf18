// The part of each monitor that the desktop's panels leave free: its work
// area. Panels reserve the screen's edges with struts, each measured from
// an edge of the whole screen (the monitors' bounding box) and, in the
// partial form, reaching along that edge only over a range, so a panel at
// the foot of one monitor takes nothing from its neighbour. The window
// manager's own work area is one rectangle for the whole screen: exact on
// one monitor, but on several it may cut every monitor to the smallest
// one's free part, so there the struts alone decide.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/wintypes.h"

namespace platform::window {

// One panel's reservation, as the window manager's hints give it: how far
// it reaches in from each edge of the screen, and along which range of
// that edge (first and last pixel, both included). The full form reaches
// along the whole edge.
struct Strut {
    LONG left = 0, right = 0, top = 0, bottom = 0;
    LONG leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    LONG topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;

    // _NET_WM_STRUT: the four widths over whole edges of `screen`.
    static Strut Full(LONG left, LONG right, LONG top, LONG bottom, const RECT& screen);
};

// Per monitor, in the same order: the monitor without the edges that the
// struts reserve on it (a reserved rectangle that meets the monitor moves
// that edge of it in past the panel). `managerWorkArea` is the window
// manager's work area, taken on one monitor only. A monitor left with no
// area at all keeps its whole rectangle: a panel that claims all of it is
// a fault of the panel, not a place with no room for the cat.
std::vector<RECT> MonitorWorkAreas(const std::vector<RECT>& monitors, const RECT& screen,
                                   const std::vector<Strut>& struts,
                                   const std::optional<RECT>& managerWorkArea);

}  // namespace platform::window
