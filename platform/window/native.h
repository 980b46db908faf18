// What the window layer asks of the screen and the event loop: the small
// interfaces under the toolkit-free frame, view, timers, pointer, desktop
// surface and popup menus. The window layer holds the rules; an
// implementation of these puts them on a display. Which one is chosen when
// the program is linked: the toolkit's (platform/window/qt) for the program
// and its toolkit tests, the recording fakes (tests/fakes) for the tests
// that run without a display. No registry is consulted at run time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/window/icon.h"
#include "platform/window/placement.h"

namespace platform::window {

class Desktop;
class FrameWnd;
class Menu;
class View;
class Window;

// ---- the event loop ----------------------------------------------------

// Runs `task` from the event loop once the current event is handled.
// Nothing when no event loop exists.
void PostToEventLoop(std::function<void()> task);
// The event loop's monotonic clock, in nanoseconds from an arbitrary start.
std::int64_t EventLoopNowNs();

// One timer on the event loop: `fire` runs at each expiry. Destroying it
// stops it, also from inside its own `fire`.
class NativeTimer {
public:
    virtual ~NativeTimer() = default;
    // Expires `ms` from now: once, or every `ms` from then on. Starting a
    // running timer starts it afresh.
    virtual void Start(UINT ms, bool once) = 0;
    virtual void Stop() = 0;
    // Started and not yet expired (a single shot) or stopped; FALSE also
    // once the event loop it ran on has gone.
    virtual bool IsActive() const = 0;
    // FALSE once the event loop it ran on has gone.
    virtual bool Exists() const = 0;
};
// Null when no event loop exists.
std::unique_ptr<NativeTimer> MakeNativeTimer(std::function<void()> fire);

// ---- the frame ---------------------------------------------------------

// A frame's window on screen. The frame model (frame.h) keeps the routing,
// the menus' and accelerators' models, the system menu, the placement rules
// and the size bookkeeping; this shows, hides, places and decorates the
// window and reports what the window manager did (NativeFrameEvents).
class NativeFrame {
public:
    virtual ~NativeFrame() = default;
    // The window goes: hidden at once, its resources once the event being
    // handled is done (this may run inside one of its own handlers). The
    // client area's view is taken out first and kept.
    virtual void Destroy() = 0;

    // The view shown as the client area.
    virtual void SetClient(View* view) = 0;
    // The menu bar from the frame's model (`bar` stays the frame's; null
    // removes it); `keys` the accelerators' texts by command, shown beside
    // their items.
    virtual void SetMenuBar(Menu* bar, const std::map<UINT, std::string>& keys) = 0;
    // A key that sends `id` while the window is active.
    virtual void AddAccelerator(const std::string& key, UINT id,
                                const std::map<UINT, std::string>& keys) = 0;
    virtual void SetTitle(const std::string& text) = 0;
    virtual std::string Title() const = 0;
    virtual void SetIcon(HICON icon) = 0;

    // A show command (SW_...); TRUE when the window was visible before.
    // `minimised`: the window is minimised in the program's eyes, which a
    // plain show keeps (a hidden window's state as the window manager
    // rewrote it does not count).
    virtual BOOL Show(int nCmdShow, bool minimised) = 0;
    // As the program asked, also while a hide waits.
    virtual bool Visible() const = 0;
    // Minimised, also while hidden.
    virtual bool Iconic() const = 0;
    virtual bool Zoomed() const = 0;
    // Stacking and keep-on-top (SetWindowPos's insert-after).
    virtual void Stack(InsertAfter insertAfter) = 0;
    virtual bool TopMost() const = 0;
    // The frame's top-left corner, its outer size (the window manager's
    // decoration included), with the place asked for along with the size.
    virtual void Move(int x, int y) = 0;
    virtual void ResizeFrame(int cx, int cy, std::optional<POINT> at) = 0;
    // Puts a hidden window back into the normal state, where its
    // geometry belongs; nothing for a shown one.
    virtual void NormalWhileHidden() = 0;
    // The frame rectangle in the normal state, as last seen or set; the
    // present frame rectangle when none is known yet.
    virtual RECT NormalFrame() const = 0;
    virtual void SetNormalFrame(const RECT& frame) = 0;
    virtual RECT FrameRect() const = 0;
    virtual SIZE ClientSize() const = 0;
    // Raised and given the focus when shown.
    virtual void Activate() = 0;
    // The screens' work areas, the primary screen's first.
    virtual std::vector<RECT> WorkAreas() const = 0;
};
std::unique_ptr<NativeFrame> MakeNativeFrame(FrameWnd& frame);

// Whether a show maps the window minimised: the minimising commands, and
// the plain shows of a window that is minimised already.
bool ShowMapsIconic(int nCmdShow, bool minimised);

// How a show places a hidden window before it maps it again.
enum class MapPlacement {
    // No geometry at all: the window is minimised already and mapped
    // minimised. A geometry request on a minimised window asks for the
    // normal state, and the toolkit makes one at the map for any difference
    // between the widget and its native window; the window manager left
    // the withdrawn window where its frame puts it back.
    Keep,
    // The frame's position, through the toolkit, which adds the decoration
    // it knows: mapped before, or with no decoration known yet.
    FramePosition,
    // The client rectangle inside the frame, with the decoration learnt
    // from the window manager that the toolkit does not know yet.
    ClientRect,
};
// mapsIconic: the show maps the window minimised; minimised: it is so
// already; decorationKnown: the window manager's decoration is learnt;
// toolkitHasDecoration: the toolkit's frame differs from the client.
MapPlacement PlacementBeforeMap(bool mapsIconic, bool minimised, bool decorationKnown,
                                bool toolkitHasDecoration);

// What the native side reports to the frame model.
struct NativeFrameEvents {
    // The window's state or client size may have changed.
    static void StateChanged(FrameWnd& frame);
    // The close box.
    static void CloseAsked(FrameWnd& frame);
    // The frame's native window, for the native side's own use (popups
    // over it); null without a window.
    static NativeFrame* Of(FrameWnd& frame);
    // Expires with the frame object: for calls the native side queues.
    static std::weak_ptr<int> Alive(FrameWnd& frame);
};

// ---- the view ----------------------------------------------------------

// A view's window on screen: it shows the view's backing store where the
// view presents (Window::SetPresenter), repaints when it is scheduled to,
// keeps the geometry up to date and delivers the mouse buttons
// (NativeViewEvents).
class NativeView {
public:
    virtual ~NativeView() = default;
    virtual bool Visible() const = 0;
};
std::unique_ptr<NativeView> MakeNativeView(View& view);

struct NativeViewEvents {
    static void LButtonDown(View& view, UINT flags, POINT pt);
    static void RButtonDown(View& view, UINT flags, POINT pt);
    static NativeView* Of(View& view);
};

// ---- the pointer -------------------------------------------------------

// The pointer's position in art pixels (one look).
POINT NativePointerPos();
// Whether the last look saw the pointer where it is now (PointerSource::Live).
bool NativePointerLive();
// Hears the pointer's moves where the display can tell them.
class NativePointerWatch {
public:
    virtual ~NativePointerWatch() = default;
    // Listens from now until the next move.
    virtual void Listen() = 0;
    // Listening, and nothing heard since.
    virtual bool Listening() const = 0;
    // The move that ended the last listening came from the input devices,
    // which are heard wherever the pointer is; a move heard only over this
    // program's own windows (a program that put the pointer there) does not.
    virtual bool HeardFromDevices() const = 0;
};
// Null where moves are not heard.
std::unique_ptr<NativePointerWatch> WatchNativePointer(std::function<void()> moved);

// ---- the desktop surface -----------------------------------------------

// The surface's window over the virtual screen (desktop_surface.h). While
// shown it keeps `surface`'s geometry and `desktop`'s monitors up to date.
class NativeDesktopSurface {
public:
    virtual ~NativeDesktopSurface() = default;
    virtual void Show() = 0;
    // The window goes too.
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual bool IsTranslucent() const = 0;
    virtual std::vector<RECT> Shape() const = 0;
    virtual std::vector<std::uint32_t> Picture(const RECT& device) const = 0;
    // False where this session offers no way to put the cat below the
    // windows with a live pointer: the cat stays in its window, and a
    // minimise only minimises.
    virtual bool Available() const { return true; }
    // `lost` runs when the surface's display goes away while it is shown
    // (a compositor's helper that left): the cat cannot stay out.
    virtual void SetLostListener(std::function<void()> /*lost*/) {}
};
std::unique_ptr<NativeDesktopSurface> MakeNativeDesktopSurface(Desktop& desktop, Window& surface);

// ---- the desktop's helper -----------------------------------------------

// A part of the desktop that desktop mode needs and the person turns on
// (GNOME Shell's extension of ours). Nothing turns it on but TurnOn, which
// runs on the person's click.
enum class HelperState {
    On,         // running: desktop mode works
    Off,        // installed, known to the desktop, turned off
    NextLogin,  // installed since the log-in: the desktop loads it at the next
    Missing,    // not installed
    Broken,     // the desktop could not start it (an error, a version it refuses)
    AllOff,     // the desktop's extensions are all switched off
    NoAnswer,   // the desktop does not answer
};
class NativeDesktopHelper {
public:
    virtual ~NativeDesktopHelper() = default;
    virtual HelperState State() = 0;
    // Turns it on; true once it runs (desktop mode then works at once).
    virtual bool TurnOn() = 0;
    // Opens the desktop's own manager of such helpers; false without one.
    virtual bool OpenManager() = 0;
};
// Null where this session needs no helper (not GNOME Shell).
std::unique_ptr<NativeDesktopHelper> MakeNativeDesktopHelper();

// ---- popup menus -------------------------------------------------------

// Shows `popup` at (x, y) (art pixels; the alignment of `nFlags`) until it
// closes, the owner's update handlers running as it and its submenus open.
// The chosen command, or 0; nothing when it could not be shown.
std::optional<UINT> ShowNativePopupMenu(Menu& popup, UINT nFlags, int x, int y, FrameWnd* owner);

}  // namespace platform::window
