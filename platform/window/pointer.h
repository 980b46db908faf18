// The pointer's screen position from the toolkit (QCursor::pos: one round
// trip to the X server a call, which a 120 ms tick can afford), in art
// pixels (see qt_art_scale.h), the space of the cat and its windows.
#pragma once

#include "platform/window/window.h"

namespace platform::window {

class ToolkitPointer : public PointerSource {
public:
    POINT GetCursorPos() const override;
};

}  // namespace platform::window
