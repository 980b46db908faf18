// Where a top-level window is and how it is shown: the placement record the
// settings store keeps, show commands, size notifications and z-order
// requests, as the frame (frame.h) takes them.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/wintypes.h"

// The stored placement of a window. Global like the other shared record
// types, so that the settings code and the frame speak of the same record.
struct WINDOWPLACEMENT {
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition{};
    POINT ptMaxPosition{};
    RECT rcNormalPosition{};
};

namespace platform::window {

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;
inline constexpr int SW_FORCEMINIMIZE = 11;

// Placement flags.
inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// Size notification types.
inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

// Where SetWindowPos puts a window in the stacking order.
enum class InsertAfter { Top, Bottom, TopMost, NoTopMost };
inline constexpr InsertAfter HWND_TOP = InsertAfter::Top;
inline constexpr InsertAfter HWND_BOTTOM = InsertAfter::Bottom;
inline constexpr InsertAfter HWND_TOPMOST = InsertAfter::TopMost;
inline constexpr InsertAfter HWND_NOTOPMOST = InsertAfter::NoTopMost;

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Whether the screens' work areas show a window rectangle well enough to be
// used where it is: at least half of it, and its title bar's strip at its
// full height for at least half its width. A window the user left hanging
// over an edge keeps its place; one that lay on a monitor that has gone
// does not.
bool WellShown(const RECT& r, const std::vector<RECT>& workAreas);

// A stored normal rectangle, made fit for the screens there are now (work
// areas, the primary screen's first): its width and height counted without
// overflow and held to the virtual screen. One the screens do not show well
// (a monitor that has gone, a corrupt settings file) comes back whole on the
// screen that shows most of it, by the shortest move and at its size where
// that fits, or at the primary screen's top-left when no screen shows any of
// it. Empty or inverted rectangles give nothing: no geometry is set from them.
std::optional<RECT> SaneNormalRect(const RECT& r, const std::vector<RECT>& workAreas);

}  // namespace platform::window
