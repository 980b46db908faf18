// Asks the X server directly, before QApplication exists: Qt's own failure
// to connect is a qFatal that aborts the process with advice to reinstall.
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "platform/window/application.h"
#include "platform/window/qt/x11/display_check.h"

namespace platform::window {

namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

// A connection that answered, kept until the toolkit has its own: an X
// server with no other client resets when its last one leaves (Xvfb, a bare
// xinit), and the toolkit connecting during that reset would fail after all.
xcb_connection_t*& Probe() {
    static xcb_connection_t* probe = nullptr;
    return probe;
}

bool XServerAnswers() {
    if (Probe()) return true;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);  // also frees a failed connection
        return false;
    }
    Probe() = c;
    return true;
}

bool WaylandSession() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return Set("WAYLAND_DISPLAY") || (type != nullptr && std::string(type) == "wayland");
}

}  // namespace

std::string WhyNoDisplay() {
    // An explicit platform (offscreen, wayland, xcb with its own display
    // argument) is the user's choice: the toolkit reports on it itself.
    if (Set("QT_QPA_PLATFORM")) return {};
    // A Wayland session: XWayland when it answers (ChoosePlatformForSession),
    // the toolkit's Wayland platform otherwise.
    if (Set("WAYLAND_DISPLAY")) return {};
    if (!Set("DISPLAY"))
        return "Purrl! needs a graphical desktop, and this session has none "
               "(neither DISPLAY nor WAYLAND_DISPLAY is set)";
    if (!XServerAnswers())
        return std::string("Purrl! needs a graphical desktop, and the display \"") +
               std::getenv("DISPLAY") + "\" cannot be opened";
    return {};
}

void ReleaseDisplayProbe() {
    if (Probe()) xcb_disconnect(Probe());
    Probe() = nullptr;
}

std::string ChoosePlatformForSession() {
    if (Set("QT_QPA_PLATFORM") || !WaylandSession() || !Set("DISPLAY")) return {};
    // Asking XWayland also starts it where the compositor starts it on demand.
    if (!XServerAnswers()) return {};
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return std::string("a Wayland session: running on X11 through XWayland (DISPLAY ") +
           std::getenv("DISPLAY") + "); QT_QPA_PLATFORM=wayland runs on Wayland itself";
}

}  // namespace platform::window
