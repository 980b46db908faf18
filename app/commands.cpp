// The application's commands: each copies the current values into its
// dialog, runs it, and applies what came back after OK. Nothing is stored
// here; the settings go to the store at exit.
#include "app/purrl_app.h"
#include "app/shell_parts.h"
#include "dialogs/about_dlg.h"
#include "dialogs/color_dlg.h"
#include "dialogs/desktop_helper_dlg.h"
#include "dialogs/sound_dlg.h"
#include "picture/background_dlg.h"
#include "platform/window/frame.h"
#include "platform/window/message_box.h"
#include "platform/window/view.h"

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

void CPurrlApp::OnCatBackground() {
    // The cat window shows the pictures: the main frame's active view.
    platform::window::View* view = m_pMainWnd ? m_pMainWnd->GetActiveView() : nullptr;
    auto* target = dynamic_cast<CBackgroundTarget*>(view);
    if (!target) return;
    CBackgroundDlg dlg(m_pMainWnd, *target, m_strBackgroundPicturePath, m_strBackgroundPicturePath);
    dlg.m_bChangeEveryStart = m_bChangeBackground;
    if (dlg.DoModal() != IDOK) return;
    target->KeepBackground(dlg.m_strFile);
    m_bChangeBackground = dlg.m_bChangeEveryStart;
}

void CPurrlApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

void CPurrlApp::OnCatDesktopHelper() {
    if (!m_pShell || !m_pShell->desktopHelper) return;
    CDesktopHelperDlg dlg(*m_pShell->desktopHelper, m_pMainWnd);
    dlg.DoModal();
}

void CPurrlApp::OnUpdateCatSound(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bSoundAvailable);
}

void CPurrlApp::OnUpdateCatBackground(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_bBackgroundImage);
}
