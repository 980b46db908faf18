// The notification icon in the desktop's tray: Shell_NotifyIconA adds,
// changes and removes an icon with its tip and callback message. The host's
// events reach the callback window as posted messages with the icon's id and
// a mouse message: its context request as WM_RBUTTONUP, its double click (or
// a StatusNotifierItem host's primary activation, as such hosts send no double
// click) as WM_LBUTTONDBLCLK. The tray itself sits behind an interface: the
// Qt one, or a fake in tests (offscreen there is no tray).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/icon.h"
#include "platform/window/message.h"

namespace platform::window {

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
};

// The Qt tray (QSystemTrayIcon), owned by the layer.
NotifyArea& ToolkitNotifyArea();
// The tray Shell_NotifyIconA uses; null restores Qt's. Returns the previous.
NotifyArea* SetNotifyArea(NotifyArea* area);

BOOL Shell_NotifyIconA(DWORD dwMessage, NOTIFYICONDATA* lpData);

}  // namespace platform::window
