// The desktop helper's dialog, from the Cat menu in a GNOME session: why the
// cat needs GNOME Shell's extension to go on the desktop, whether it is on
// now, and when a log-out is needed. "Turn On" turns it on, on the
// person's click only; "Open Extensions" opens GNOME's own Extensions app.
// It holds no values.
#pragma once

#include <string>

#include "platform/window/dialog/dialog.h"
#include "platform/window/native.h"

class CDesktopHelperDlg : public platform::window::CDialog {
public:
    explicit CDesktopHelperDlg(platform::window::NativeDesktopHelper& helper,
                               platform::window::FrameWnd* pParent = nullptr);

    // What the dialog says of a state.
    static std::string Describe(platform::window::HelperState state);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int nID, UINT nCode) override;

private:
    // Shows the state and offers "Turn On" only where it can help.
    void Show(platform::window::HelperState state);

    platform::window::NativeDesktopHelper& m_helper;
};
