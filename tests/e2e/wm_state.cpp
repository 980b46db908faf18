// Sets a window's state as a window manager does when it minimises or
// restores it (WM_STATE Iconic or Normal, with _NET_WM_STATE_HIDDEN or
// without), for the tests' window managers that never minimise (sway).
//   wm_state WINDOW iconic|normal    (DISPLAY from the environment)
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e2e_xcb.h"

using e2e::Atom;

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "iconic") != 0 && std::strcmp(argv[2], "normal") != 0)) {
        std::fprintf(stderr, "usage: wm_state WINDOW iconic|normal\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "wm_state: cannot open the display\n");
        return 1;
    }
    const xcb_window_t w = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int iconic = std::strcmp(argv[2], "iconic") == 0;
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    const uint32_t state[2] = {iconic ? 3u : 1u, 0u};
    const xcb_atom_t hidden = Atom(c, "_NET_WM_STATE_HIDDEN");
    // The hidden state first: the toolkit reads both when WM_STATE changes.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        iconic ? 1 : 0, &hidden);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, wmState, wmState, 32, 2, state);
    // A round trip: the changes are in place when this returns.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return 0;
}
