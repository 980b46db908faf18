// The desktop surfaces this toolkit side can put up; qt_desktop_backend.cpp
// picks one for the session.
#pragma once

#include <memory>

#include "platform/window/native.h"

namespace platform::window {

// The X11 surface: one window over the virtual screen, on an X server.
std::unique_ptr<NativeDesktopSurface> MakeX11DesktopSurface(Desktop& desktop, Window& surface);

}  // namespace platform::window
