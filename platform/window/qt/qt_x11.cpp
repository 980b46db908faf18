/*
 * Talks to the X server through xcb, over the connection Qt already holds. Connection() is the
 * gate: off the xcb platform it yields null, and the functions that use it then do nothing or
 * answer false. Atoms are looked up by name at each use, a round trip each time. Requests that
 * change a window wait in xcb's buffer, so the functions sending them end with a flush.
 */
#include "platform/window/qt/qt_x11.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <string>

namespace platform::window::x11 {

namespace {

xcb_connection_t* Connection() {
    if (!Available()) return nullptr;
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x ? x->connection() : nullptr;
}

// The 0 lets the server create an atom it does not know yet, so NONE here means that the request
// failed. xcb allocates the reply with malloc, hence the free.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto cookie =
        xcb_intern_atom(c, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

int DefaultScreenNumber() {
    // DISPLAY is ":n" or ":n.s"; the screen number is after the dot.
    const char* d = std::getenv("DISPLAY");
    if (!d) return 0;
    const std::string s(d);
    // Searching from the last colon skips dots in a host name: "a.b:0.1" has its colon at 3 and
    // the dot at 5, which gives 1. ":0" has no dot and gives 0.
    const auto colon = s.rfind(':');
    const auto dot = s.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(s.c_str() + dot + 1);
}

}  // namespace

bool Available() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool CompositorRunning() {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    // A compositing manager owns the selection named after its screen, _NET_WM_CM_S0 for screen 0;
    // no owner means that none runs.
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreenNumber());
    const xcb_atom_t atom = Atom(c, name.c_str());
    if (atom == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* r =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
    const bool owned = r && r->owner != XCB_WINDOW_NONE;
    std::free(r);
    return owned;
}

bool ThroughXWayland() {
    if (!Available()) return false;
    // XWayland names its RandR outputs XWAYLAND0, XWAYLAND1, ...
    for (QScreen* s : QGuiApplication::screens())
        if (s->name().startsWith(QLatin1String("XWAYLAND"))) return true;
    return false;
}

void SetSkipTaskbarAndPager(WId window) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t atoms[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                Atom(c, "_NET_WM_STATE_SKIP_PAGER"),
                                Atom(c, "_NET_WM_STATE_BELOW")};
    // REPLACE drops whatever states the list held before. Window managers read the property when
    // the window is mapped, and expect a client message for changes after that, so this belongs
    // before mapping.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), state,
                        XCB_ATOM_ATOM, 32, 3, atoms);
    xcb_flush(c);
}

void ClearInputShapeWithFrame(WId window) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    xcb_window_t w = static_cast<xcb_window_t>(window);
    // Walk up to the child of the root: the window manager's frame, or the
    // window itself when nobody reparented it.
    for (int depth = 0; depth < 16; ++depth) {
        // An input shape of zero rectangles takes no clicks at all. The frame needs it too, or it
        // would catch what the window lets through.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w,
                             0, 0, 0, nullptr);
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!t) break;
        const xcb_window_t parent = t->parent;
        const xcb_window_t root = t->root;
        std::free(t);
        if (parent == root || parent == XCB_WINDOW_NONE) break;
        w = parent;
    }
    xcb_flush(c);
}

}  // namespace platform::window::x11
