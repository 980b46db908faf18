// Asks the X server directly, before QApplication exists: Qt's own failure
// to connect is a qFatal that aborts the process with advice to reinstall.
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "platform/window/application.h"

namespace platform::window {

namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

}  // namespace

std::string WhyNoDisplay() {
    // An explicit platform (offscreen, wayland, xcb with its own display
    // argument) is the user's choice: the toolkit reports on it itself.
    if (Set("QT_QPA_PLATFORM")) return {};
    // A Wayland session: the toolkit picks its Wayland platform or XWayland.
    if (Set("WAYLAND_DISPLAY")) return {};
    if (!Set("DISPLAY"))
        return "Purrl! needs a graphical desktop, and this session has none "
               "(neither DISPLAY nor WAYLAND_DISPLAY is set)";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);  // also frees a failed connection
    if (failed)
        return std::string("Purrl! needs a graphical desktop, and the display \"") +
               std::getenv("DISPLAY") + "\" cannot be opened";
    return {};
}

}  // namespace platform::window
