// The window layer's native side as tests drive it: an event loop whose
// posted tasks and timers run when the test says (its clock moves only when
// told), frames and views that record what is asked of them, a pointer the
// test puts, a desktop surface and a tray that record, and popup menus that
// choose what the test scripted. One display per test program; Reset()
// gives a fresh one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/frame.h"
#include "platform/window/native.h"
#include "platform/window/notify_icon.h"

namespace fakes {

using namespace platform::window;

// ---- the event loop ----
// Runs the posted tasks, also those they post, until none is left.
void RunPosted();
// Moves the clock on by `ms`, firing each timer when its time comes (in
// time order) and running the posted tasks after each.
void Advance(std::uint32_t ms);
// Whether PostQuitMessage was called since the last Reset, and its code.
bool QuitPosted();
int QuitCode();
// Forgets the quit (a new run of the loop).
void ClearQuit();
// Timers that run now.
int RunningTimers();

// ---- the frame ----
struct FrameRecord {
    std::string title;
    bool visible = false;
    bool iconic = false;
    bool zoomed = false;
    bool topMost = false;
    RECT frame{100, 100, 740, 580};  // the window manager adds no decoration
    std::optional<RECT> normal;
    std::vector<int> shows;                 // every show command, in order
    std::vector<std::string> menuBar;       // the bar's popups' texts
    std::map<UINT, std::string> shortcuts;  // the keys that send commands
    View* client = nullptr;
    bool destroyed = false;
};
// The record of a frame's window; null without one.
FrameRecord* Frame(FrameWnd& frame);
// The close box, as the window manager reports it.
void ClickClose(FrameWnd& frame);
// The window manager writes a state on the window, shown or not, and the
// frame hears of it.
void WindowManagerWrites(FrameWnd& frame, bool iconic, bool zoomed);
// The screens' work areas the frames see, the primary's first.
void SetWorkAreas(std::vector<RECT> areas);

// ---- the pointer ----
// The user moves the pointer there with a device: the move is heard (an
// event through the event loop) by the watches that listen.
void SetPointer(POINT pt);
// A program puts the pointer there (a warp, a remote desktop, a tool that
// drives the pointer): no event is raised.
void WarpPointer(POINT pt);

// ---- the desktop surface ----
struct SurfaceRecord {
    int shows = 0;
    int hides = 0;
    bool shown = false;
    std::function<void()> lose;  // the surface's lost listener
};
// Whether the desktop surfaces made from now on have a desktop mode
// (NativeDesktopSurface::Available): a session that has none.
void SetDesktopModeAvailable(bool available);
// The desktop surface made last; null before the first.
SurfaceRecord* LastSurface();
// The last surface's display goes away (its lost listener runs).
void LoseSurface();

// ---- the tray ----
// What the native tray was asked; SetNotifyArea can put another in front.
struct TrayRecord {
    std::vector<DWORD> actions;
    bool shown = false;
    MessageSink* watcher = nullptr;
};
TrayRecord& Tray();

// ---- popup menus ----
struct PopupRecord {
    std::vector<std::string> items;  // "-" for separators; "[x] " checked, "(grey) " greyed
    UINT flags = 0;
    POINT at{};
};
// The next popup chooses `id` (0: none).
void ChooseInNextPopup(UINT id);
const std::vector<PopupRecord>& Popups();

// A fresh display: no tasks, timers, frames' records, popups or quit.
void Reset();

}  // namespace fakes
