// Popup menus: shown by the native side, the chosen command handled here.
#include "platform/window/popup_menu.h"

#include "platform/window/frame.h"
#include "platform/window/message.h"
#include "platform/window/native.h"

namespace platform::window {

BOOL TrackPopupMenu(Menu* popup, UINT nFlags, int x, int y, int, FrameWnd* owner, const RECT*) {
    if (!popup || popup->GetMenuItemCount() == 0) return FALSE;
    const std::optional<UINT> chosen = ShowNativePopupMenu(*popup, nFlags, x, y, owner);
    if (!chosen) return FALSE;
    const UINT id = *chosen;
    if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(id);
    if (id && owner && !(nFlags & TPM_NONOTIFY)) owner->PostMessage(WM_COMMAND, id, 0);
    return TRUE;
}

}  // namespace platform::window
