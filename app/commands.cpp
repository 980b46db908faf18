// The application's commands: each copies the current values into its
// dialog, runs it, and applies what came back after OK. Nothing is stored
// here; the settings go to the store at exit.
#include "dialogs/about_dlg.h"
#include "dialogs/color_dlg.h"
#include "dialogs/sound_dlg.h"
#include "app/purrl_app.h"
#include "platform/window/message_box.h"

using platform::window::CCmdUI;
using platform::window::IDOK;

void CPurrlApp::OnCatSound() {
    CSoundDlg dlg(*this);
    dlg.m_nSoundClean = m_nSoundClean;
    dlg.m_nSoundShit = m_nSoundShit;
    dlg.m_nSoundSleepLong = m_nSoundSleepLong;
    dlg.m_nSoundWakeup = m_nSoundWakeup;
    dlg.m_nSoundYawn = m_nSoundYawn;
    dlg.m_strSoundUser = m_strSoundUser;
    dlg.m_bEnableSound = m_bEnableSound;
    dlg.m_bTestSound = m_bTestSound;
    if (dlg.DoModal() != IDOK) return;
    m_nSoundClean = dlg.m_nSoundClean;
    m_nSoundShit = dlg.m_nSoundShit;
    m_nSoundSleepLong = dlg.m_nSoundSleepLong;
    m_nSoundWakeup = dlg.m_nSoundWakeup;
    m_nSoundYawn = dlg.m_nSoundYawn;
    m_strSoundUser = dlg.m_strSoundUser;
    m_bEnableSound = dlg.m_bEnableSound;
    m_bTestSound = dlg.m_bTestSound;
}

void CPurrlApp::OnCatColor() {
    // The dialog applies every colour at once and undoes them on Cancel.
    CColorDlg dlg(m_pMainWnd, *this, m_pCat);
    dlg.DoModal();
}

void CPurrlApp::OnCatBackground() {}

void CPurrlApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

void CPurrlApp::OnUpdateCatSound(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bSoundAvailable); }

void CPurrlApp::OnUpdateCatBackground(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bBackgroundImage); }
