// The main window "Purrl!": the frame around the cat window, with the menu
// bar and the notification icon. Minimising it sends the cat onto the
// desktop; restoring it (from the icon's menu or by a double click on the
// icon) brings the cat back into the window. A tray that appears later gets
// the icon at once; one that goes away while the window is hidden puts the
// window back in the taskbar. When it is destroyed it records its placement
// for the settings.
#pragma once

#include "app/purrl_app.h"
#include "platform/window/frame.h"
#include "ui/tray_icon.h"

class CMainFrame : public platform::window::FrameWnd {
public:
    explicit CMainFrame(CPurrlApp& app);
    ~CMainFrame() override;

    BOOL DestroyWindow() override;

    void OnOpenWindow();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    // A tray appeared (bAppeared) or went away since the icon was added.
    void OnTrayChanged(BOOL bAppeared);

    CTrayIcon m_trayIcon;

protected:
    int OnCreate() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    platform::window::View* CatView() const;

    CPurrlApp& m_app;
};
