/*
 * Talks to the X server and the window manager over Qt's own xcb connection: it reads and writes
 * window properties, sends messages to the root window and changes window shapes. The calls fetch
 * the connection afresh and, without xcb, return an empty answer or do nothing. Questions pass
 * through small helpers that look up atoms and decode property replies, and these wait for the
 * server. The three watches install a native event filter in the application, which calls back on
 * tray, window list or work area changes and lets the events go on to Qt; destroying a watch
 * removes its filter.
 */
#include "platform/window/qt/x11/x11.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::window::x11 {

namespace {

// Looks an atom up by name and waits a round trip for it. The 0 lets the server create a name it
// does not know yet, so XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto cookie =
        xcb_intern_atom(c, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values (windows, atoms, cardinals) of a property reply of the
// given type; empty when the property is not set or has another form.
std::vector<uint32_t> Values32(xcb_connection_t* c, xcb_get_property_cookie_t cookie,
                               xcb_atom_t type) {
    // Waits for the reply of a request sent earlier, so a caller can send many requests first and
    // collect them one by one afterwards.
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
    if (r && r->type == type && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        // The length is in bytes: a list of three windows is 12 bytes and gives 3 values. The copy
        // is needed because the values lie inside the reply, which is freed next.
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

int DefaultScreenNumber() {
    // DISPLAY is ":n" or ":n.s"; the screen number is after the dot.
    const char* d = std::getenv("DISPLAY");
    if (!d) return 0;
    const std::string s(d);
    // The dot is looked for after the last colon, so that dots in a host name do not count: ":0"
    // gives 0, ":1.2" gives 2 and "a.b:0" gives 0.
    const auto colon = s.rfind(':');
    const auto dot = s.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(s.c_str() + dot + 1);
}

}  // namespace

bool Available() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The connection belongs to Qt: callers must not close it, and events that arrive during a wait
// stay queued for Qt. It is null on other platforms, which is how the functions here find out that
// they have nothing to do.
xcb_connection_t* Connection() {
    if (!Available()) return nullptr;
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x ? x->connection() : nullptr;
}

namespace {

// Managers of a screen announce themselves by owning a selection whose name ends in the screen
// number, such as "_NET_WM_CM_S0" for screen 0. Whether one is running is thus whether that
// selection has an owner at this moment. Failed requests count as not running.
bool SelectionOwned(const char* prefix) {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    const std::string name = prefix + std::to_string(DefaultScreenNumber());
    const xcb_atom_t atom = Atom(c, name.c_str());
    if (atom == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* r =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
    const bool owned = r && r->owner != XCB_WINDOW_NONE;
    std::free(r);
    return owned;
}

}  // namespace

// A snapshot that costs two round trips, one for the atom and one for the owner.
bool CompositorRunning() {
    return SelectionOwned("_NET_WM_CM_S");
}

bool SystemTrayRunning() {
    return SelectionOwned("_NET_SYSTEM_TRAY_S");
}

namespace {

// Steps through the server's screens to the one DISPLAY names. A number beyond the last screen
// gives XCB_WINDOW_NONE, which the watches check for before they start.
xcb_window_t RootOfDefaultScreen(xcb_connection_t* c) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int n = DefaultScreenNumber(); n > 0 && it.rem; --n) xcb_screen_next(&it);
    return it.rem ? it.data->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// Adds to the events this client hears from `window`; setting the mask
// alone would take away what the toolkit asked for there.
void AddEventMask(xcb_connection_t* c, xcb_window_t window, uint32_t mask) {
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!r) return;  // gone already
    // The server keeps an event mask for each client, and your_event_mask is this client's own;
    // other clients' selections are neither read nor changed here.
    const uint32_t values[] = {r->your_event_mask | mask};
    std::free(r);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, values);
}

}  // namespace

// Keeps track of the window that owns the tray selection. A new tray is noticed by its MANAGER
// message, a tray that ends by the destruction of its window, and both lead through FollowOwner to
// the callback.
struct SystemTrayWatch::Filter : QAbstractNativeEventFilter {
    xcb_connection_t* c = nullptr;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_window_t owner = XCB_WINDOW_NONE;
    std::function<void()> changed;

    // The tray's window, watched for its end. Asked again after selecting,
    // in case the owner changed in between.
    void FollowOwner() {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        owner = r ? r->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        std::free(r);
        // Structure events on the owner bring the DestroyNotify that the filter below waits for.
        // Without an owner there is no window to listen to, and the next MANAGER message starts
        // again.
        if (owner != XCB_WINDOW_NONE) AddEventMask(c, owner, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client with SendEvent, as MANAGER messages are;
        // without masking it off, they would match no case.
        switch (e->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* m = static_cast<const xcb_client_message_event_t*>(message);
                // The second value of a MANAGER message is the selection that got an owner.
                // Messages about other selections, or another screen's tray, are passed over.
                if (m->type == manager && m->format == 32 && m->data.data32[1] == selection) {
                    FollowOwner();
                    changed();
                }
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* d = static_cast<const xcb_destroy_notify_event_t*>(message);
                // Only the window followed last counts. The owner is renewed before the callback
                // runs, so a tray that has already taken over is being watched by then.
                if (owner != XCB_WINDOW_NONE && d->window == owner) {
                    FollowOwner();
                    changed();
                }
                break;
            }
            default:
                break;
        }
        return false;  // the toolkit's own tray code hears them too
    }
};

// Without an X connection or a root window no filter is made: the watch then stays silent and the
// destructor has nothing to remove.
SystemTrayWatch::SystemTrayWatch(std::function<void()> changed) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_window_t root = RootOfDefaultScreen(c);
    if (root == XCB_WINDOW_NONE) return;
    m_filter = std::make_unique<Filter>();
    m_filter->c = c;
    m_filter->changed = std::move(changed);
    m_filter->manager = Atom(c, "MANAGER");
    m_filter->selection =
        Atom(c, ("_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreenNumber())).c_str());
    // A tray sends MANAGER to the root with StructureNotify.
    AddEventMask(c, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    m_filter->FollowOwner();
    // Installed last, when the atoms, the owner and the callback are all in place, since the
    // filter uses them without checking.
    qGuiApp->installNativeEventFilter(m_filter.get());
}

// The filter is taken out of the application before the member that owns it is destroyed. qGuiApp
// is null when the application object has gone first.
SystemTrayWatch::~SystemTrayWatch() {
    if (m_filter && qGuiApp) qGuiApp->removeNativeEventFilter(m_filter.get());
}

// Turns property changes on the root into callbacks: `changed` for the set of managed windows,
// `restacked` for their order. The second may be left empty, the first is called unchecked and
// must be set.
struct ClientListWatch::Filter : QAbstractNativeEventFilter {
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t list = XCB_ATOM_NONE;
    xcb_atom_t stacking = XCB_ATOM_NONE;
    std::function<void()> changed;
    std::function<void()> restacked;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (p->window != root) return false;
        if (p->atom == list) changed();
        if (p->atom == stacking && restacked) restacked();
        return false;  // the toolkit hears the root's properties too
    }
};

// Tells of later changes only; there is no first call for the list as it stands, so the owner of
// the watch reads that itself.
ClientListWatch::ClientListWatch(std::function<void()> changed, std::function<void()> restacked) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_window_t root = RootOfDefaultScreen(c);
    if (root == XCB_WINDOW_NONE) return;
    m_filter = std::make_unique<Filter>();
    m_filter->root = root;
    m_filter->list = Atom(c, "_NET_CLIENT_LIST");
    m_filter->stacking = Atom(c, "_NET_CLIENT_LIST_STACKING");
    m_filter->changed = std::move(changed);
    m_filter->restacked = std::move(restacked);
    AddEventMask(c, root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    // AddEventMask only queues its change; without the flush the server might not hear of it until
    // something else is sent.
    xcb_flush(c);
    qGuiApp->installNativeEventFilter(m_filter.get());
}

ClientListWatch::~ClientListWatch() {
    if (m_filter && qGuiApp) qGuiApp->removeNativeEventFilter(m_filter.get());
}

namespace {

// A window list the window manager keeps on the root (_NET_CLIENT_LIST,
// _NET_CLIENT_LIST_STACKING: bottom to top).
std::vector<xcb_window_t> RootWindowList(xcb_connection_t* c, xcb_window_t root, const char* name) {
    // The length limit is in 4-byte units, so up to 65536 windows are read. A property that is not
    // set gives an empty list.
    return Values32(c, xcb_get_property(c, 0, root, Atom(c, name), XCB_ATOM_WINDOW, 0, 1 << 16),
                    XCB_ATOM_WINDOW);
}

// The windows the window manager manages (_NET_CLIENT_LIST on the root).
std::vector<xcb_window_t> ManagedWindows(xcb_connection_t* c, xcb_window_t root) {
    return RootWindowList(c, root, "_NET_CLIENT_LIST");
}

// Which of the windows are of the desktop type, every type asked at once:
// one wait, not one per window.
std::vector<bool> DesktopTyped(xcb_connection_t* c, const std::vector<xcb_window_t>& windows) {
    const xcb_atom_t typeAtom = Atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = Atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    std::vector<xcb_get_property_cookie_t> types;
    types.reserve(windows.size());
    for (xcb_window_t w : windows)
        types.push_back(xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 16));
    // The answers stand in the order of the windows given. A window that has gone in the meantime
    // gives an empty type list and so counts as not of the desktop type.
    std::vector<bool> out(windows.size(), false);
    for (size_t i = 0; i < windows.size(); ++i) {
        const std::vector<xcb_atom_t> a = Values32(c, types[i], XCB_ATOM_ATOM);
        // A window may name several types in order of preference; the desktop type counts at
        // whatever place it stands.
        out[i] = std::find(a.begin(), a.end(), desktop) != a.end();
    }
    return out;
}

}  // namespace

// Looks for a desktop window of some other program, such as a file manager's icon view. It sees
// only windows that the window manager lists, and `ours` must hold the ids of the windows
// themselves, not of frames around them.
bool OtherDesktopWindow(const std::vector<WId>& ours) {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    std::vector<xcb_window_t> clients = ManagedWindows(c, RootOfDefaultScreen(c));
    for (WId w : ours) std::erase(clients, static_cast<xcb_window_t>(w));
    const std::vector<bool> desktop = DesktopTyped(c, clients);
    return std::find(desktop.begin(), desktop.end(), true) != desktop.end();
}

// Finds the topmost foreign desktop window stacked over `window`, or 0. With a stack of 5, 7, 8, 9
// from the bottom, a window of 7, and 8 and 9 both desktop windows, the answer is 9. A window that
// is not in the list gives 0 as well.
WId DesktopWindowAbove(WId window, const std::vector<WId>& ours) {
    xcb_connection_t* c = Connection();
    if (!c) return 0;
    std::vector<xcb_window_t> stack =
        RootWindowList(c, RootOfDefaultScreen(c), "_NET_CLIENT_LIST_STACKING");
    const auto at = std::find(stack.begin(), stack.end(), static_cast<xcb_window_t>(window));
    if (at == stack.end()) return 0;
    // Drops the window itself and what lies under it; only the part above is left to be asked for
    // types.
    stack.erase(stack.begin(), at + 1);
    for (WId w : ours) std::erase(stack, static_cast<xcb_window_t>(w));
    const std::vector<bool> desktop = DesktopTyped(c, stack);
    // Runs from the top down. The test comes before the decrement, so the unsigned index ends at 0
    // without wrapping and an empty stack is not entered.
    for (size_t i = stack.size(); i-- > 0;)
        if (desktop[i]) return stack[i];
    return 0;
}

// Gives the name by which the running window manager announces itself, or an empty string when
// none does or the name cannot be read.
std::string WindowManagerName() {
    xcb_connection_t* c = Connection();
    if (!c) return {};
    // Reads the check property of one window. It is used on the root and then on the window found
    // there, and gives XCB_WINDOW_NONE unless the property is exactly one window id.
    auto window = [c](xcb_window_t on) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, on, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        xcb_window_t w = XCB_WINDOW_NONE;
        if (r && r->type == XCB_ATOM_WINDOW && r->format == 32 &&
            xcb_get_property_value_length(r) == 4)
            w = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
        std::free(r);
        return w;
    };
    // The check window names itself too: one left by a window manager that
    // has gone does not.
    const xcb_window_t check = window(RootOfDefaultScreen(c));
    if (check == XCB_WINDOW_NONE || window(check) != check) return {};
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, check, Atom(c, "_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    std::string name;
    // The text has no terminating zero, so its length comes from the reply; the limit of 64 units
    // allows 256 bytes.
    if (r && r->format == 8)
        name.assign(static_cast<const char*>(xcb_get_property_value(r)),
                    static_cast<size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return name;
}

// With no sibling named, "below" means under all the siblings. For a managed window the request
// goes to the window manager, which decides what comes of it.
void LowerToBottom(WId window) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(c, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_STACK_MODE,
                         &below);
    xcb_flush(c);
}

// One output with such a name is enough for a yes. The names come from Qt's screens, so nothing is
// asked of the server here.
bool ThroughXWayland() {
    if (!Available()) return false;
    // XWayland names its RandR outputs XWAYLAND0, XWAYLAND1, ...
    for (QScreen* s : QGuiApplication::screens())
        if (s->name().startsWith(QLatin1String("XWAYLAND"))) return true;
    return false;
}

namespace {

// Replaces the whole type list by this one type, so calls do not add up: the last one holds.
void SetWindowType(WId window, const char* name) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_atom_t type = Atom(c, name);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    xcb_flush(c);
}

}  // namespace

void SetDesktopWindowType(WId window) {
    SetWindowType(window, "_NET_WM_WINDOW_TYPE_DESKTOP");
}

void SetNormalWindowType(WId window) {
    SetWindowType(window, "_NET_WM_WINDOW_TYPE_NORMAL");
}

// Besides taskbar and pager it asks for the window to be kept below others. The state list is
// replaced as a whole, so states written earlier are lost, and a state to be kept is to be set
// after this call. The property is written directly, which suits a window that the window manager
// has not taken on yet.
void SetSkipTaskbarAndPager(WId window) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t atoms[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                Atom(c, "_NET_WM_STATE_SKIP_PAGER"),
                                Atom(c, "_NET_WM_STATE_BELOW")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), state,
                        XCB_ATOM_ATOM, 32, 3, atoms);
    xcb_flush(c);
}

// Who may write the state depends on who holds the window: for a managed window the window manager
// owns the property and is sent a message, for a withdrawn one the property is edited here.
// WM_STATE, which window managers set on the windows they manage, tells the two apart.
void SetAbove(WId window, bool above) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const auto w = static_cast<xcb_window_t>(window);
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = Atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    if (state == XCB_ATOM_NONE || aboveAtom == XCB_ATOM_NONE) return;
    // Managed (WM_STATE Normal or Iconic): the window manager is asked.
    bool managed = false;
    // A missing property leaves `managed` false, as for a window that was never mapped.
    if (xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmState, wmState, 0, 1), nullptr)) {
        if (r->format == 32 && xcb_get_property_value_length(r) >= 4) {
            const uint32_t v = *static_cast<const uint32_t*>(xcb_get_property_value(r));
            managed = v == 1 || v == 3;
        }
        std::free(r);
    }
    if (managed) {
        const xcb_window_t root = RootOfDefaultScreen(c);
        if (root == XCB_WINDOW_NONE) return;
        // The braces zero the whole event, which leaves data32[2] as 0: no second state is to be
        // changed by the same message.
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = state;
        ev.data.data32[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
        ev.data.data32[1] = aboveAtom;
        ev.data.data32[3] = 1;  // from a normal application
        // The message goes to the root with the substructure masks because the window manager is
        // the client that selects redirection there; `ev.window` says which window is meant.
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ev));
        xcb_flush(c);
        return;
    }
    // Withdrawn: the window manager reads the property when it takes the
    // window on; the toolkit adds its own states to it at the map.
    std::vector<xcb_atom_t> atoms =
        Values32(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64), XCB_ATOM_ATOM);
    // Removed first in either case, so setting it twice leaves one entry: a list of skip-taskbar
    // and above becomes skip-taskbar, then skip-taskbar and above again. The other states stay.
    std::erase(atoms, aboveAtom);
    if (above) atoms.push_back(aboveAtom);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}

// Writes the state the window is to be mapped in. The hints are read, changed in two places and
// written back whole.
void SetInitialState(WId window, bool iconic) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const auto w = static_cast<xcb_window_t>(window);
    // WM_HINTS: flags, input, initial_state, icon pixmap, icon window, icon
    // x, icon y, icon mask, window group; the toolkit's other fields stay.
    constexpr uint32_t kStateHint = 1u << 1;
    constexpr uint32_t kNormalState = 1, kIconicState = 3;
    // Zeros stand in for a property that is not set: then the state flag is the only one raised,
    // and the remaining fields count as not given.
    uint32_t hints[9] = {};
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
    if (r && r->type == XCB_ATOM_WM_HINTS && r->format == 32) {
        // A shorter property, with 8 fields and no window group for example, fills what it has;
        // the bound of 9 keeps the copy inside the array.
        const int n = std::min(xcb_get_property_value_length(r) / 4, 9);
        std::memcpy(hints, xcb_get_property_value(r), static_cast<size_t>(n) * 4);
    }
    std::free(r);
    // The state field counts only when its flag is set.
    hints[0] |= kStateHint;
    hints[2] = iconic ? kIconicState : kNormalState;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
    xcb_flush(c);
}

// Replaces the window's outline by the region, in the window's own coordinates. An empty region
// sends no rectangles and leaves an empty shape, so nothing of the window shows; it does not bring
// the plain rectangle back.
void SetBoundingShape(WId window, const QRegion& shape) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<std::size_t>(shape.rectCount()));
    for (const QRect& r : shape)
        rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                         static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
    // Declared unsorted, so the server relies on no particular order of the rectangles.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(window), 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
    xcb_flush(c);
}

// Lets pointer input fall through to whatever lies underneath. The frame must be emptied along
// with the window, as it would otherwise still catch the pointer over the same place. Frames put
// around the window later are not covered by an earlier call.
void ClearInputShapeWithFrame(WId window) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    xcb_window_t w = static_cast<xcb_window_t>(window);
    // Walk up to the child of the root: the window manager's frame, or the
    // window itself when nobody reparented it.
    for (int depth = 0; depth < 16; ++depth) {
        // Setting the input shape to no rectangles leaves no place that takes input; what is drawn
        // does not change, since the bounding shape is separate.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w,
                             0, 0, 0, nullptr);
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!t) break;
        const xcb_window_t parent = t->parent;
        const xcb_window_t root = t->root;
        std::free(t);
        // Stops before the root, whose input shape must stay. A window inside a holder inside a
        // frame takes three turns; the bound of 16 ends the walk in any case.
        if (parent == root || parent == XCB_WINDOW_NONE) break;
        w = parent;
    }
    xcb_flush(c);
}

namespace {

// The window manager lists the hints it honours in _NET_SUPPORTED on the root. No such list counts
// as no support.
bool WindowManagerSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t what) {
    const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
    const std::vector<xcb_atom_t> atoms =
        Values32(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), XCB_ATOM_ATOM);
    return std::find(atoms.begin(), atoms.end(), what) != atoms.end();
}

std::optional<QMargins> FrameExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t extents) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> out;
    // Four 32-bit values are 16 bytes; a property of another length is not taken.
    if (r && r->type == XCB_ATOM_CARDINAL && r->format == 32 &&
        xcb_get_property_value_length(r) == 16) {
        // left, right, top, bottom
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        // Sides of 1024 pixels or more are treated as no answer. QMargins takes left, top, right,
        // bottom, so the middle two change places: 1, 2, 24, 4 becomes QMargins(1, 24, 2, 4).
        if (v[0] < 1024 && v[1] < 1024 && v[2] < 1024 && v[3] < 1024)
            out = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                           static_cast<int>(v[3]));
    }
    std::free(r);
    return out;
}

}  // namespace

// Puts `window` directly over `sibling`, by a message where the window manager supports it and by
// a plain configure request otherwise. Nothing is waited for, so the new order may not hold yet on
// return.
void RestackAbove(WId window, WId sibling) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_window_t root = RootOfDefaultScreen(c);
    const xcb_atom_t restack = Atom(c, "_NET_RESTACK_WINDOW");
    if (WindowManagerSupports(c, root, restack)) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = static_cast<xcb_window_t>(window);
        ev.type = restack;
        ev.data.data32[0] = 2;  // from a pager: window managers obey those
        ev.data.data32[1] = static_cast<uint32_t>(sibling);
        ev.data.data32[2] = XCB_STACK_MODE_ABOVE;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ev));
    } else {
        // The window manager redirects it as a request for its own frames.
        const uint32_t values[] = {static_cast<uint32_t>(sibling), XCB_STACK_MODE_ABOVE};
        // The values follow the order of the mask bits, sibling before stack mode. A sibling may
        // be given only together with a stack mode.
        xcb_configure_window(c, static_cast<xcb_window_t>(window),
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    xcb_flush(c);
}

// Learns how wide the window manager's frame will be, which can be asked before the window is
// mapped. It blocks the calling thread for up to about timeoutMs and gives nothing when the window
// manager does not support the request or does not answer in time.
std::optional<QMargins> RequestFrameExtents(WId window, int timeoutMs) {
    xcb_connection_t* c = Connection();
    if (!c) return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = DefaultScreenNumber(); i > 0 && it.rem; --i) xcb_screen_next(&it);
    if (!it.rem) return std::nullopt;
    const xcb_window_t root = it.data->root;
    const auto w = static_cast<xcb_window_t>(window);
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return std::nullopt;
    // Without this check the loop below would wait out its full time for an answer that nobody
    // writes.
    if (!WindowManagerSupports(c, root, request)) return std::nullopt;
    // A value left from an earlier request is as good as a new one.
    if (auto m = FrameExtents(c, w, extents)) return m;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = request;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    // The window manager answers within a round trip or two; the events
    // that arrive meanwhile stay queued for Qt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Read before the clock is looked at, so that even a timeout of 0 gets one try, and an
        // answer that came during the last sleep is still found.
        if (auto m = FrameExtents(c, w, extents)) return m;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        // The pause keeps the loop from sending one request after another while the window manager
        // works.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

namespace {

// The CARDINALs of a property; empty when it is not set.
std::vector<uint32_t> Cardinals(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    return Values32(c, cookie, XCB_ATOM_CARDINAL);
}

// Holds values that do not fit at the largest LONG: 0xFFFFFFFF becomes 0x7FFFFFFF, where a plain
// cast would make it -1.
LONG ToLong(uint32_t v) {
    return static_cast<LONG>(std::min<uint32_t>(v, 0x7FFFFFFF));
}

}  // namespace

// Collects what panels and the window manager say about reserved screen edges: the screen's size,
// the work area of the current desktop and one strut for each managed window that sets one. Parts
// that cannot be read keep their defaults, so the result is usable but may be partly empty.
PanelReservations ReadPanelReservations() {
    PanelReservations out;
    xcb_connection_t* c = Connection();
    if (!c) return out;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int n = DefaultScreenNumber(); n > 0 && it.rem; --n) xcb_screen_next(&it);
    if (!it.rem) return out;
    const xcb_window_t root = it.data->root;
    out.screen = RECT{0, 0, it.data->width_in_pixels, it.data->height_in_pixels};
    const xcb_atom_t partial = Atom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t full = Atom(c, "_NET_WM_STRUT");
    // These two are only sent here and read further down, so that their answers travel while the
    // window list is fetched.
    const xcb_get_property_cookie_t desktopCookie =
        xcb_get_property(c, 0, root, Atom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1);
    const xcb_get_property_cookie_t areaCookie =
        xcb_get_property(c, 0, root, Atom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4 * 64);
    // Every window's struts asked at once: one wait, not one per window.
    const std::vector<xcb_window_t> clients = ManagedWindows(c, root);
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(clients.size());
    for (xcb_window_t w : clients)
        cookies.emplace_back(xcb_get_property(c, 0, w, partial, XCB_ATOM_CARDINAL, 0, 12),
                             xcb_get_property(c, 0, w, full, XCB_ATOM_CARDINAL, 0, 4));
    const std::vector<uint32_t> desktop = Cardinals(c, desktopCookie);
    const std::vector<uint32_t> area = Cardinals(c, areaCookie);
    // The work area property holds x, y, width and height for each desktop in turn: desktop 2
    // starts at value 8. An unknown current desktop is taken as the first.
    const std::size_t at = 4 * static_cast<std::size_t>(desktop.empty() ? 0 : desktop.front());
    // A list too short for the current desktop leaves managerWorkArea as it was made.
    if (at + 4 <= area.size()) {
        const LONG x = ToLong(area[at]), y = ToLong(area[at + 1]);
        // Position and size become edges: 0, 27, 1920, 1053 gives a RECT of 0, 27, 1920, 1080.
        out.managerWorkArea = RECT{x, y, x + ToLong(area[at + 2]), y + ToLong(area[at + 3])};
    }
    for (const auto& [partialCookie, fullCookie] : cookies) {
        // The partial form wins where a panel sets both.
        const std::vector<uint32_t> p = Cardinals(c, partialCookie);
        // Read even when the partial form is there, because a reply that nobody collects would
        // stay in the connection's memory.
        const std::vector<uint32_t> f = Cardinals(c, fullCookie);
        if (p.size() == 12) {
            Strut s;
            // The pointers stand in the order of the property's twelve values: four widths as
            // left, right, top, bottom, then a start and an end for each side. Reordering them
            // would mix up the sides.
            LONG* fields[] = {&s.left,       &s.right,    &s.top,          &s.bottom,
                              &s.leftStartY, &s.leftEndY, &s.rightStartY,  &s.rightEndY,
                              &s.topStartX,  &s.topEndX,  &s.bottomStartX, &s.bottomEndX};
            for (std::size_t i = 0; i < 12; ++i) *fields[i] = ToLong(p[i]);
            out.struts.push_back(s);
        } else if (f.size() == 4) {
            // The short form has four widths and no start or end along the edges, hence the screen
            // as a further argument. A window with neither form adds no strut.
            out.struts.push_back(
                Strut::Full(ToLong(f[0]), ToLong(f[1]), ToLong(f[2]), ToLong(f[3]), out.screen));
        }
    }
    return out;
}

// Calls back when something that ReadPanelReservations reads may have changed: three properties of
// the root, or a strut on one of the managed windows.
struct WorkAreaWatch::Filter : QAbstractNativeEventFilter {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t rootAtoms[3] = {};  // the work area, the current desktop, the client list
    xcb_atom_t struts[2] = {};
    std::function<void()> changed;

    // A strut is a property of its panel's window: each managed window is
    // listened to, again whenever the list changes.
    void FollowClients() {
        // Windows already listened to are simply asked for again: the bit is or'ed in, so
        // repeating does no harm. Each window costs a round trip.
        for (xcb_window_t w : ManagedWindows(c, root))
            AddEventMask(c, w, XCB_EVENT_MASK_PROPERTY_CHANGE);
        xcb_flush(c);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (p->window == root &&
            std::find(std::begin(rootAtoms), std::end(rootAtoms), p->atom) != std::end(rootAtoms)) {
            // Index 2 is the client list, so the order in rootAtoms matters. New windows are
            // listened to before the callback, so a strut changed after it is heard as well.
            if (p->atom == rootAtoms[2]) FollowClients();
            changed();
        } else if (p->atom == struts[0] || p->atom == struts[1]) {
            // Struts are accepted from whatever window this client hears properties of, without a
            // check against the client list.
            changed();
        }
        return false;  // the toolkit hears these properties too
    }
};

WorkAreaWatch::WorkAreaWatch(std::function<void()> changed) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_window_t root = RootOfDefaultScreen(c);
    if (root == XCB_WINDOW_NONE) return;
    m_filter = std::make_unique<Filter>();
    m_filter->c = c;
    m_filter->root = root;
    m_filter->rootAtoms[0] = Atom(c, "_NET_WORKAREA");
    m_filter->rootAtoms[1] = Atom(c, "_NET_CURRENT_DESKTOP");
    m_filter->rootAtoms[2] = Atom(c, "_NET_CLIENT_LIST");
    m_filter->struts[0] = Atom(c, "_NET_WM_STRUT_PARTIAL");
    m_filter->struts[1] = Atom(c, "_NET_WM_STRUT");
    m_filter->changed = std::move(changed);
    // The root is listened to before the list is read: a window that joins after the reading still
    // brings a property event, and FollowClients then picks it up.
    AddEventMask(c, root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    m_filter->FollowClients();
    qGuiApp->installNativeEventFilter(m_filter.get());
}

// Ends the callbacks. The event masks set on the root and the windows stay, as Qt may rely on the
// same bits.
WorkAreaWatch::~WorkAreaWatch() {
    if (m_filter && qGuiApp) qGuiApp->removeNativeEventFilter(m_filter.get());
}

}  // namespace platform::window::x11
