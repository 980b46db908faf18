// Messages that keep their classic numbers because their senders choose them
// at run time: the notification icon's callback message, commands sent by
// number, closing. Everything else reaches windows as typed handler calls.
#pragma once

#include "platform/base/wintypes.h"

namespace platform::window {

inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_USER = 0x0400;

// Mouse key flags of button messages.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;

// A window that messages can be sent or posted to (the frame; fakes in
// tests). SendMessage handles the message now; PostMessage queues it for the
// event loop, as the desktop's shell does with the icon's notifications.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual LRESULT SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// The event loop of the user-interface thread (the native side's; on the
// toolkit QApplication::exec).
int RunMessageLoop();
// Ends RunMessageLoop with the exit code once the current event is handled.
void PostQuitMessage(int exitCode);

}  // namespace platform::window
