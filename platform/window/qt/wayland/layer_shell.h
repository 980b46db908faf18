// The desktop surface of a Wayland session: the cat on the compositor's
// `bottom` layer (the wlroots layer shell), below every window and above the
// wallpaper, click-through, on a Wayland connection of the program's own;
// the toolkit's windows stay where they are (XWayland). Whether the
// compositor can carry it is asked first, so that the backend choice can
// fall back to the window alone and say why.
#pragma once

#include <memory>
#include <string>

#include "platform/window/native.h"

namespace platform::window::wayland {

struct LayerProbe {
    bool usable = false;
    // What is missing when it is not usable, for the one log line.
    std::string why;
};

// Connects, looks for zwlr_layer_shell_v1 and waits up to a second for a
// test surface's first configure; leaves nothing behind.
LayerProbe ProbeLayerShell();

// The surface on the layer shell; it connects when shown.
std::unique_ptr<NativeDesktopSurface> MakeLayerDesktopSurface(Desktop& desktop, Window& surface);

}  // namespace platform::window::wayland
