// Which desktop surface and which pointer desktop mode uses, chosen once at
// start-up from what the session offers. An X11 session has both from the X
// server. A Wayland session needs a surface below every window that takes
// no click (the compositor's layer shell) and a pointer that is live over
// every window (a source of the compositor's own): one pair of them, or the
// cat stays in its window, which is said once with the part that is
// missing. The X11 surface is never put up in a Wayland session: there an X
// window cannot be kept below the native windows or out of their way.
//
// The choice is a table over the session's answers; the toolkit side asks
// the session (qt/qt_desktop_backend.cpp), tests ask a table of their own.
#pragma once

#include <string>

namespace platform::window {

enum class DesktopBackend {
    X11,         // the X11 surface and the X server's pointer
    LayerKWin,   // a layer-shell surface and the pointer from KWin's script
    GnomeShell,  // the surface and the pointer of Purrl!'s GNOME Shell extension
    WindowOnly,  // no desktop mode: a minimise only minimises
    // Only when asked for (trying the surface on a compositor without a
    // pointer source): the layer-shell surface with the toolkit's pointer,
    // live over the program's own windows only.
    Layer,
};

// A part of the session that works, or why it does not.
struct SessionCheck {
    bool ok = false;
    std::string why;  // when not ok: what was found instead, for the line
};

// What the choice asks of the session, each question only when its answer
// matters (a pointer source is started only where its surface works).
class SessionProbe {
public:
    virtual ~SessionProbe() = default;
    virtual bool WaylandSession() = 0;
    // The layer shell: offered, and a test surface configured in time.
    virtual SessionCheck LayerShell() = 0;
    // `name` is owned on the session bus.
    virtual bool OnBus(const std::string& name) = 0;
    // The pair's pointer source started and its first position came in
    // time. The source stays for the pair's use.
    virtual SessionCheck PointerAnswers(DesktopBackend pair) = 0;
};

struct BackendChoice {
    DesktopBackend backend = DesktopBackend::WindowOnly;
    // The one line for the terminal; empty in an X11 session, where
    // desktop mode is what it always was.
    std::string line;
};

// `forced`: PURRL_DESKTOP_BACKEND (null or empty: none), the one pair to
// try, "x11" or "layer" for that surface alone, or "window" for none; for
// tests and bug reports.
BackendChoice ChooseDesktopBackend(SessionProbe& probe, const char* forced);

// The override's name of a backend ("x11", "kwin", "window", "layer").
const char* BackendKey(DesktopBackend backend);

}  // namespace platform::window
