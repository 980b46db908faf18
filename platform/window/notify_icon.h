// The notification icon in the desktop's tray: Shell_NotifyIconA adds,
// changes and removes an icon with its tip and callback message. The host's
// events reach the callback window as posted messages with the icon's id and
// a mouse message: its context request as WM_RBUTTONUP, its double click (or
// a StatusNotifierItem host's primary activation, as such hosts send no double
// click) as WM_LBUTTONDBLCLK. Hosts that draw an icon's menu themselves
// (StatusNotifierItem hosts read it over D-Bus) are handed the menu instead.
// A tray that comes or goes later is announced to the windows that asked, as
// the shell announces a new taskbar. The tray itself sits behind an
// interface: the Qt one, or a fake in tests (offscreen there is no tray);
// the tests' native side has a recording one of its own.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/icon.h"
#include "platform/window/message.h"

namespace platform::window {

class FrameWnd;
class Menu;

// Posted to the windows that asked (WatchNotifyArea) when a tray appears
// (wParam TRUE: icons can be added now) or goes away (FALSE: its icons went
// with it and are forgotten). In the range of registered messages, as the
// shell's "TaskbarCreated" is.
inline constexpr UINT WM_TRAYCHANGED = 0xC0DE;

inline constexpr DWORD NIM_ADD = 0;
inline constexpr DWORD NIM_MODIFY = 1;
inline constexpr DWORD NIM_DELETE = 2;
inline constexpr UINT NIF_MESSAGE = 1;
inline constexpr UINT NIF_ICON = 2;
inline constexpr UINT NIF_TIP = 4;

struct NOTIFYICONDATA {
    DWORD cbSize = 88;
    MessageSink* hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = nullptr;
    char szTip[64] = {};
};

// What a tray host reports about an icon.
enum class TrayEvent {
    Context,      // the menu was asked for (right click)
    DoubleClick,  // XEmbed trays: a left double click
    Trigger,      // a left click; on StatusNotifierItem hosts the primary activation
    MiddleClick,
};

// The mouse message a host event stands for, or 0 for none. `sniHost`: the
// icon lives on a StatusNotifierItem host, whose primary activation is the
// nearest thing to a double click it offers.
UINT MouseMessageForTrayEvent(TrayEvent event, bool sniHost);

class NotifyArea {
public:
    virtual ~NotifyArea() = default;
    // The actions of Shell_NotifyIconA, with its results: FALSE for an add
    // without a tray, an add of an icon that is there, a change or removal
    // of one that is not.
    virtual BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA& data) = 0;
    // Hands the icon's menu to a host that draws it itself. TRUE when the
    // host shows `popup` (copied) on its own: `owner`'s update handlers run
    // as it opens and a chosen item is posted to `owner` as a command. FALSE
    // when the host asks the program for the menu (the context request);
    // null `popup` takes a handed menu back.
    virtual BOOL SetIconMenu(const NOTIFYICONDATA& /*data*/, const Menu* /*popup*/,
                             FrameWnd* /*owner*/) {
        return FALSE;
    }
    // `message` (WM_TRAYCHANGED) goes to `sink` whenever a tray appears or
    // goes away; a message of 0 stops it for that sink.
    virtual void WatchTray(MessageSink* /*sink*/, UINT /*message*/) {}
};

// The native tray (the toolkit's QSystemTrayIcon in the program), owned by
// the layer.
NotifyArea& ToolkitNotifyArea();
// The tray Shell_NotifyIconA uses; null restores the native one. Returns the
// previous.
NotifyArea* SetNotifyArea(NotifyArea* area);

BOOL Shell_NotifyIconA(DWORD dwMessage, NOTIFYICONDATA* lpData);
// The menu of an icon that is shown, for hosts that draw it (see SetIconMenu).
BOOL Shell_NotifyIconMenu(const NOTIFYICONDATA* lpData, const Menu* popup, FrameWnd* owner);
// Asks for WM_TRAYCHANGED (see WatchTray); a message of 0 stops it.
void WatchNotifyArea(MessageSink* sink, UINT message);

}  // namespace platform::window
