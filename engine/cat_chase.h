// The geometry of one chase step: which way the cat runs, how far it moves
// and how it is kept on the surface. Pure arithmetic on stored (outside)
// values, so every conversion saturates instead of overflowing.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"

// The two running sprites of a direction.
struct RunSprites {
    int first;   // drawn in state 1
    int second;  // drawn in state 2
    friend bool operator==(const RunSprites&, const RunSprites&) = default;
};

// The direction of the vector (dx, dy) from its sine t = dy / d (screen y
// grows downward, so +1 is straight down).
RunSprites RunSpritesFor(double t, double dx);

// The chase vector from the cat to the target, in double precision.
struct ChaseVector {
    double dx;
    double dy;
    double d;
    double t;  // dy / d; 0 when the cat is already on the target
};
ChaseVector ChaseVectorTo(POINT from, POINT target);

// One stride of `travelDistance` pixels along the vector, each component cut
// toward zero. A stride of 0 leaves the cat where it is.
POINT MoveAlong(POINT pos, const ChaseVector& v, UINT travelDistance);

// Keeps the cat at least at 1 on the left and top and trunc(factor * 32)
// inside the right and bottom edges; the right and bottom limits come last
// and win on a surface too small for both.
POINT ClampToSurface(POINT pos, const RECT& bounds, float factor);

// On several monitors the cat's box is held inside what the monitors show,
// not their bounding box: the margins of ClampToSurface apply at every
// monitor's edges (at least 1 inside the left and top, trunc(factor * 32)
// inside the right and bottom), and the point is moved to the nearest place
// where the whole box is shown. Two monitors that meet or overlap also show
// the band where both reach, so a cat crosses between them along that band
// instead of through an area no monitor covers. The chase target is held the
// same way, so the way to a pointer beside a lower monitor leads along its
// edges. An empty list leaves the point as it is.
POINT ClampToMonitors(POINT pos, const std::vector<RECT>& monitors, float factor);

// Where a cat at `pos` (held by ClampToMonitors) runs next on its way to
// `target` (held the same way): straight to the target when one shown area
// holds both, else first to the nearest place of an area it shares with the
// target's, such as up the side of the taller monitor to the band where both
// monitors show it. Failing that, along the shortest chain of overlapping
// areas that leads there (monitors in a staircase); without one, straight to
// the target.
POINT ChaseWaypoint(POINT pos, POINT target, const std::vector<RECT>& monitors, float factor);

// Where an image `box` (given as its top-left corner) goes on the desktop
// of several monitors, or beside a panel: moved no more than needed to be
// wholly inside what `areas` show, so no part of it lies where no monitor
// shows it or behind a panel. The cat's place keeps its margins, but the
// droppings and the thought bubble are larger than the box those margins
// hold. Past the outer edges of the whole `desktop` (the monitors' bounding
// box) it may still be cut, as at the edge of one screen; a box larger than
// an area is held by the area's far edge. An empty list leaves it where it
// is.
POINT KeepOnMonitors(RECT box, const std::vector<RECT>& areas, const RECT& desktop);

// a - b without overflow.
LONG SaturatingSub(LONG a, LONG b);
