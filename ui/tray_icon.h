// One notification-area icon: adds, changes and removes it, and turns the
// host's mouse events on it into the tray menu or the "open window" command.
// Hosts that draw the menu themselves get it when the icon is added. What
// the commands do is the frame's and the application's.
#pragma once

#include "platform/window/frame.h"
#include "platform/window/notify_icon.h"

class CTrayIcon {
public:
    explicit CTrayIcon(UINT uID, const platform::module::Module* module);
    virtual ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    void SetCallback(platform::window::FrameWnd* pWnd, UINT message);
    BOOL SetIconResource(UINT id);
    BOOL SetIconHandle(platform::window::HICON icon, const char* tip);
    virtual LRESULT HandleNotification(WPARAM wParam, LPARAM lParam);

    bool IsShown() const { return m_nid.hIcon != nullptr; }

    platform::window::NOTIFYICONDATA m_nid;

private:
    // The tray menu with its default item, for hosts that show it themselves.
    void PublishMenu();

    platform::window::FrameWnd* m_pWnd = nullptr;
    const platform::module::Module* m_pModule;
};
