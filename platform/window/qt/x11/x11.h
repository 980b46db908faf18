// The few X11 properties Qt does not set for the desktop surface. Every
// function does nothing (or answers false) when the platform is not xcb.
#pragma once

#include <QMargins>
#include <QRegion>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/work_areas.h"

struct xcb_connection_t;

namespace platform::window::x11 {

bool Available();
// The toolkit's own connection to the X server; null when the platform is
// not xcb.
xcb_connection_t* Connection();
// A compositing manager owns _NET_WM_CM_S<screen> of the default screen.
bool CompositorRunning();
// An XEmbed tray owns _NET_SYSTEM_TRAY_S<screen> of the default screen.
bool SystemTrayRunning();

// Calls `changed` when the XEmbed tray may have come or gone: a new tray
// announces itself with a MANAGER message on the root window, and the window
// of one that goes is destroyed. Only events; nothing is asked while nothing
// changes. Does nothing when the platform is not xcb.
class SystemTrayWatch {
public:
    explicit SystemTrayWatch(std::function<void()> changed);
    ~SystemTrayWatch();
    SystemTrayWatch(const SystemTrayWatch&) = delete;
    SystemTrayWatch& operator=(const SystemTrayWatch&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};

// Calls `changed` when the window manager's list of the windows it manages
// (_NET_CLIENT_LIST on the root window) changes, and `restacked` when its
// stacking order of them (_NET_CLIENT_LIST_STACKING) does. Only events.
// Does nothing when the platform is not xcb.
class ClientListWatch {
public:
    explicit ClientListWatch(std::function<void()> changed,
                             std::function<void()> restacked = nullptr);
    ~ClientListWatch();
    ClientListWatch(const ClientListWatch&) = delete;
    ClientListWatch& operator=(const ClientListWatch&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};

// A window of the desktop type other than `ours` is managed: a file
// manager's desktop, with its icons, which window managers keep at the
// bottom of their stack.
bool OtherDesktopWindow(const std::vector<WId>& ours);
// The highest window of the desktop type other than `ours` that the window
// manager stacks above `window` (one of ours; _NET_CLIENT_LIST_STACKING); 0
// when there is none or `window` is not in the list.
WId DesktopWindowAbove(WId window, const std::vector<WId>& ours);
// Asks the window manager to stack the managed `window` right above
// `sibling` (_NET_RESTACK_WINDOW where it offers it, else a configure
// request the window manager sees).
void RestackAbove(WId window, WId sibling);
// The name the window manager gives itself (_NET_WM_NAME of the window that
// _NET_SUPPORTING_WM_CHECK names); empty without one.
std::string WindowManagerName();
// Puts a window the window manager does not manage below all its siblings.
// Window managers stack what they manage among themselves and leave it
// there.
void LowerToBottom(WId window);

// The X server is XWayland: the Wayland compositor composites every X
// window, so a window with alpha is transparent there even where no X
// client owns the compositing selection (sway's XWayland has none).
bool ThroughXWayland();
// _NET_WM_WINDOW_TYPE is DESKTOP (before mapping): stacked below every other
// window, panels included, by the window manager.
void SetDesktopWindowType(WId window);
// _NET_WM_WINDOW_TYPE is NORMAL alone (before mapping), without the KDE
// override type the toolkit adds to frameless windows.
void SetNormalWindowType(WId window);
// _NET_WM_STATE gets SKIP_TASKBAR and SKIP_PAGER (before mapping).
void SetSkipTaskbarAndPager(WId window);
// The window manager's "above" state on or off: asked of the window
// manager while the window is managed, written into _NET_WM_STATE while it
// is withdrawn (the toolkit keeps what it finds there at the map). The
// toolkit's own stays-on-top flag would make a new native window at the
// next map, without the native children of the old one.
void SetAbove(WId window, bool above);
// The state a withdrawn window asks to be mapped in: WM_HINTS initial_state
// IconicState or NormalState. Window managers read it when they take the
// window on at its map; the toolkit writes it only when it changes the
// state itself, not when the window manager did.
void SetInitialState(WId window, bool iconic);
// The window's bounding shape, in device pixels (the toolkit's mask takes
// logical ones).
void SetBoundingShape(WId window, const QRegion& shape);
// An empty input shape on the window and on its frame (the ancestor just
// below the root), which window managers that reparent do not copy.
void ClearInputShapeWithFrame(WId window);
// The decoration the window manager will put around a window not yet
// mapped (_NET_REQUEST_FRAME_EXTENTS), waited for up to timeoutMs; nothing
// when the window manager does not offer it or does not answer in time.
std::optional<QMargins> RequestFrameExtents(WId window, int timeoutMs);

// What the desktop's panels reserve, in the root window's pixels: the root
// (the whole screen the struts are measured from), each managed window's
// strut (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT) and the window
// manager's work area of the current desktop (_NET_WORKAREA). Empty when
// the platform is not xcb.
struct PanelReservations {
    RECT screen{};
    std::vector<Strut> struts;
    std::optional<RECT> managerWorkArea;
};
PanelReservations ReadPanelReservations();

// Calls `changed` when what the panels reserve may have changed: the work
// area, the current desktop or the list of managed windows on the root, or
// a strut on one of those windows (a panel that hides, grows or moves).
// Only events. Does nothing when the platform is not xcb.
class WorkAreaWatch {
public:
    explicit WorkAreaWatch(std::function<void()> changed);
    ~WorkAreaWatch();
    WorkAreaWatch(const WorkAreaWatch&) = delete;
    WorkAreaWatch& operator=(const WorkAreaWatch&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};

}  // namespace platform::window::x11
