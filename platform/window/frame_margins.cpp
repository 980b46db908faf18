#include "platform/window/frame_margins.h"

#include <cmath>

namespace platform::window {

namespace {

int Scaled(int device, double scale) {
    return static_cast<int>(std::lround(device / scale));
}

}  // namespace

FrameMargins LogicalFrameMargins(const FrameMargins& device, double scale) {
    if (!(scale > 0)) return device;
    return FrameMargins{Scaled(device.left, scale), Scaled(device.top, scale),
                        Scaled(device.right, scale), Scaled(device.bottom, scale)};
}

RECT ClientFromFrame(const RECT& frame, const FrameMargins& m) {
    return RECT{frame.left + m.left, frame.top + m.top, frame.right - m.right,
                frame.bottom - m.bottom};
}

RECT FrameFromClient(const RECT& client, const FrameMargins& m) {
    return RECT{client.left - m.left, client.top - m.top, client.right + m.right,
                client.bottom + m.bottom};
}

}  // namespace platform::window
