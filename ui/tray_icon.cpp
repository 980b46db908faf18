/*
 * Keeps one NOTIFYICONDATA record and passes it to the shell, using its hIcon field as the mark of
 * whether the icon is shown. Icon changes end in SetIconHandle, which chooses add, modify or
 * delete from that field. SetCallback has to run before the first add if that add is to carry the
 * callback message.
 */
#include "ui/tray_icon.h"

#include <cstring>

#include "platform/window/icon.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/window/pointer.h"
#include "platform/window/popup_menu.h"

using namespace platform::window;

CTrayIcon::CTrayIcon(UINT uID, const platform::module::Module* module) : m_pModule(module) {
    m_nid = NOTIFYICONDATA{};
    m_nid.cbSize = 88;
    m_nid.uID = uID;
    LoadStringA(m_pModule, uID, m_nid.szTip, sizeof m_nid.szTip);
}

CTrayIcon::~CTrayIcon() {
    SetIconHandle(nullptr, nullptr);
}

void CTrayIcon::SetCallback(FrameWnd* pWnd, UINT message) {
    m_pWnd = pWnd;
    m_nid.hWnd = pWnd;
    m_nid.uCallbackMessage = message;
}

// Id 0 leaves the handle null, which removes a shown icon. The tip is loaded straight into m_nid,
// so the null tip passed on keeps it.
BOOL CTrayIcon::SetIconResource(UINT id) {
    HICON icon = nullptr;
    if (id != 0) {
        LoadStringA(m_pModule, id, m_nid.szTip, sizeof m_nid.szTip);
        icon = LoadIconA(m_pModule, id);
    }
    return SetIconHandle(icon, nullptr);
}

BOOL CTrayIcon::SetIconHandle(HICON icon, const char* tip) {
    DWORD action = NIM_ADD;
    m_nid.uFlags = 0;
    if (icon) {
        // Tested before hIcon is overwritten: the first icon is added, a second one modifies it.
        action = m_nid.hIcon ? NIM_MODIFY : NIM_ADD;
        m_nid.uFlags = NIF_ICON;
        m_nid.hIcon = icon;
    } else {
        if (!m_nid.hIcon) return TRUE;  // nothing shown, nothing to remove
        action = NIM_DELETE;
    }
    if (tip) {
        std::strncpy(m_nid.szTip, tip, sizeof m_nid.szTip - 1);
        m_nid.szTip[sizeof m_nid.szTip - 1] = '\0';
    }
    if (m_nid.szTip[0] != '\0') m_nid.uFlags |= NIF_TIP;
    if (m_nid.uCallbackMessage != 0 && m_nid.hWnd) m_nid.uFlags |= NIF_MESSAGE;
    const BOOL ok = Shell_NotifyIconA(action, &m_nid);
    // Clearing the handle after a failure makes IsShown() false, so the next call tries NIM_ADD
    // again.
    if (action == NIM_DELETE || !ok) m_nid.hIcon = nullptr;
    if (action == NIM_ADD && ok) PublishMenu();
    return ok;
}

void CTrayIcon::PublishMenu() {
    std::unique_ptr<Menu> menu = LoadMenuA(m_pModule, m_nid.uID);
    Menu* popup = menu ? menu->GetSubMenu(0) : nullptr;
    if (!popup) return;
    popup->SetMenuDefaultItem(0, TRUE);
    Shell_NotifyIconMenu(&m_nid, popup, m_pWnd);
}

LRESULT CTrayIcon::HandleNotification(WPARAM /*wParam*/, LPARAM lParam) {
    if (lParam != WM_RBUTTONUP && lParam != WM_LBUTTONDBLCLK) return 0;
    std::unique_ptr<Menu> menu = LoadMenuA(m_pModule, m_nid.uID);
    if (!menu) return 0;
    Menu* popup = menu->GetSubMenu(0);
    if (!popup) return 0;
    if (lParam == WM_RBUTTONUP) {
        popup->SetMenuDefaultItem(0, TRUE);
        const POINT pt = ToolkitPointer().GetCursorPos();
        if (m_pWnd) m_pWnd->SetForegroundWindow();
        TrackPopupMenu(popup, 0, pt.x, pt.y, 0, m_pWnd, nullptr);
    } else if (m_nid.hWnd) {
        // A double click sends the first menu item's command, as if it had been chosen.
        m_nid.hWnd->SendMessage(WM_COMMAND, popup->GetMenuItemID(0), 0);
    }
    return 1;
}
