// The pointer's screen position from the native side (on the toolkit,
// QCursor::pos: one round trip to the X server a look), in art pixels (see
// qt/art/art_scale.h), the space of the cat and its windows. Where the
// native side hears its moves (X11 with the input extension), once the
// pointer rests (two looks find it at one place) a pointer that has not
// moved is not asked for again, as long as the devices' moves are known to
// be heard (a look found a move that was heard, and none since that was
// not); a moving pointer, and every pointer elsewhere, is asked at every
// call.
#pragma once

#include <functional>
#include <memory>

#include "platform/window/window.h"

namespace platform::window {

class ToolkitPointer : public PointerSource {
public:
    // Needs the native side's event loop.
    ToolkitPointer();
    ~ToolkitPointer() override;
    ToolkitPointer(const ToolkitPointer&) = delete;
    ToolkitPointer& operator=(const ToolkitPointer&) = delete;

    POINT GetCursorPos() const override;
    bool KnownStill() const override;
    void SetMotionListener(std::function<void()> moved) override;
    bool Live() const override;

private:
    struct Motion;
    std::unique_ptr<Motion> m_motion;  // null where moves are not heard
    mutable POINT m_last{};
};

}  // namespace platform::window
