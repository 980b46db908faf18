// The Sound dialog: a sound choice for each of the five cat events that
// sound, the user's wave file, sound on or off, and previews while choosing.
// It takes what it needs of the application through CSoundHost, and holds the
// application's sound switch off while it is open so that the cat's own
// events stay silent; the Sound command copies the values in and, after OK,
// back.
#pragma once

#include <string>

#include "dialogs/dialog_hosts.h"
#include "platform/base/wintypes.h"
#include "platform/window/dialog/dialog.h"
#include "platform/window/dialog/dialog_controls.h"

class CSoundDlg : public platform::window::CDialog {
public:
    explicit CSoundDlg(CSoundHost& host, platform::window::FrameWnd* pParent = nullptr);

    // The values, set by the caller before DoModal and read after IDOK. A
    // choice is the index of the item chosen, -1 when none is.
    int m_nSoundClean = -1;
    int m_nSoundShit = -1;
    int m_nSoundSleepLong = -1;
    std::string m_strSoundUser;
    int m_nSoundWakeup = -1;
    int m_nSoundYawn = -1;
    BOOL m_bEnableSound = 0;
    BOOL m_bTestSound = 0;

    // The longest path the user-defined sound may have.
    static constexpr int kMaxSoundPath = 255;

protected:
    platform::window::CButton m_ctlTestSound;
    platform::window::CButton m_ctlBrowse;
    platform::window::CEdit m_ctlSoundUser;
    platform::window::CComboBox m_ctlSoundYawn;
    platform::window::CComboBox m_ctlSoundWakeup;
    platform::window::CComboBox m_ctlSoundSleepLong;
    platform::window::CComboBox m_ctlSoundShit;
    platform::window::CComboBox m_ctlSoundClean;

    BOOL OnInitDialog() override;
    void DoDataExchange(platform::window::CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnSelChange(platform::window::CComboBox& box);
    void OnBrowse();
    void RestoreSoundSwitch();

    CSoundHost& m_host;
    // The sound switch as the dialog found it, given back when it closes.
    BOOL m_bSavedSoundSwitch = 0;
    bool m_bHoldingSwitch = false;
};
