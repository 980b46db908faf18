// Popup menus at a screen point: the context menu and the notification
// icon's menu. The owner frame's update handlers run when the popup opens; a
// chosen item is posted to the owner as a command, as the platform does,
// unless TPM_RETURNCMD asks for it as the result.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/menu.h"

namespace platform::window {

class FrameWnd;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// Shows `popup` with its top-left corner (or the corner the alignment flags
// name) at (x, y) in screen coordinates and waits until it closes. Without
// TPM_RETURNCMD: TRUE when it was shown (an item or none chosen), FALSE when
// it could not be. With TPM_RETURNCMD: the chosen command id, or 0.
BOOL TrackPopupMenu(Menu* popup, UINT nFlags, int x, int y, int nReserved, FrameWnd* owner,
                    const RECT* prcRect = nullptr);

}  // namespace platform::window
