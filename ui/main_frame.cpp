#include "ui/main_frame.h"

#include "app/autostart.h"
#include "engine/cat_defaults.h"
#include "platform/base/log.h"
#include "platform/window/message.h"
#include "platform/window/view.h"
#include "res/resource_ids.h"

using namespace platform::window;

CMainFrame::CMainFrame(CPurrlApp& app) : m_trayIcon(IDR_TRAY, app.GetModule()), m_app(app) {
    Commands().OnCommand(ID_TRAY_OPEN, [this] { OnOpenWindow(); });
    // "Start with the desktop" shows whether the session's autostart entry is
    // there as the menu opens, whoever wrote or removed it meanwhile.
    Commands().OnCommand(ID_TRAY_AUTOSTART, [] {
        if (purrl::autostart::IsEnabled())
            purrl::autostart::Disable();
        else
            purrl::autostart::Enable(purrl::autostart::RunningProgram());
    });
    Commands().OnUpdateCommandUI(ID_TRAY_AUTOSTART,
                                 [](CCmdUI* ui) { ui->SetCheck(purrl::autostart::IsEnabled()); });
    OnMessage(WM_USER, [this](WPARAM w, LPARAM l) { return OnTrayNotify(w, l); });
    OnMessage(WM_TRAYCHANGED, [this](WPARAM w, LPARAM) {
        OnTrayChanged(w ? TRUE : FALSE);
        return LRESULT{0};
    });
}

CMainFrame::~CMainFrame() {
    WatchNotifyArea(this, 0);
}

int CMainFrame::OnCreate() {
    m_trayIcon.SetCallback(this, WM_USER);
    m_trayIcon.SetIconResource(IDI_TRAY);
    WatchNotifyArea(this, WM_TRAYCHANGED);
    // Closes as on every Linux desktop, beside the menu's own Close.
    AddAccelerator("Ctrl+Q", ID_APP_EXIT);
    return 0;
}

View* CMainFrame::CatView() const {
    return GetActiveView();
}

void CMainFrame::OnSize(UINT nType, int /*cx*/, int /*cy*/) {
    CCat* cat = m_app.m_pCat;
    if (nType == SIZE_MINIMIZED) {
        if (m_app.m_bKeepOnTop) {
            // Out of the topmost layer while minimised.
            SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
            SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        }
        if (View* view = CatView()) view->KillTimer(kCatTimerId);
        // Without a desktop mode the window waits in the taskbar, the cat
        // asleep in it: nothing goes over the user's windows.
        if (!m_app.DesktopModeAvailable()) return;
        m_app.StartDesktopCat();
        // A tray may have appeared since start-up.
        if (!m_trayIcon.IsShown()) m_trayIcon.SetIconResource(IDI_TRAY);
        if (m_trayIcon.IsShown()) {
            ShowWindow(SW_HIDE);
        } else {
            // Without a notification area the hidden window would have no
            // way back: it stays minimised in the taskbar instead.
            purrl::log::Warn("no notification area: the minimised window stays in the taskbar");
        }
        return;
    }
    if (!m_app.m_pMainWnd) return;  // still being created
    if (m_app.m_bKeepOnTop)
        SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
    m_app.StopDesktopCat();
    if (View* view = CatView())
        view->SetTimer(kCatTimerId, cat ? cat->m_nUpdateFrequency : kCatDefaults.updateFrequency);
    ShowWindow(SW_RESTORE);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam) {
    DefaultSysCommand(nID, lParam);
}

LRESULT CMainFrame::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
    return m_trayIcon.HandleNotification(wParam, lParam);
}

void CMainFrame::OnTrayChanged(BOOL bAppeared) {
    if (!bAppeared) {
        // The icon went with the tray.
        m_trayIcon.SetIconHandle(nullptr, nullptr);
        if (IsIconic() && !IsWindowVisible()) {
            // Hidden in desktop mode, the window would have no way back.
            purrl::log::Warn("the notification area went away: the window is back in the taskbar");
            ShowWindow(SW_SHOWMINNOACTIVE);
        }
        return;
    }
    if (!m_trayIcon.IsShown()) m_trayIcon.SetIconResource(IDI_TRAY);
    // In desktop mode the window waited in the taskbar for a way back.
    if (m_trayIcon.IsShown() && IsIconic() && IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CMainFrame::OnOpenWindow() {
    ShowWindow(SW_SHOWNORMAL);
}

BOOL CMainFrame::DestroyWindow() {
    WINDOWPLACEMENT wp{};
    if (GetWindowPlacement(&wp)) m_app.m_wpWindow = wp;
    return FrameWnd::DestroyWindow();
}

void CMainFrame::PostNcDestroy() {
    // The main window is gone: the message loop ends and shutdown follows.
    PostQuitMessage(0);
}
