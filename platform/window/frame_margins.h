// The window manager's decoration around a top-level window, and the
// arithmetic between the frame rectangle (what the placement stores) and
// the client rectangle (what the toolkit places).
#pragma once

#include "platform/base/wintypes.h"

namespace platform::window {

struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const FrameMargins&) const = default;
};

// Margins the window manager tells in device pixels, in the logical pixels
// of a display scale, each rounded to the nearest (halves away from zero)
// as the toolkit rounds the frame it reports: a frame restored with these
// reads back as the one stored.
FrameMargins LogicalFrameMargins(const FrameMargins& device, double scale);

// The client rectangle inside a frame, and the frame around a client.
RECT ClientFromFrame(const RECT& frame, const FrameMargins& m);
RECT FrameFromClient(const RECT& client, const FrameMargins& m);

}  // namespace platform::window
