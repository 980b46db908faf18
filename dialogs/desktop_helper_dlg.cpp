/*
 * Shows the state of the desktop helper as a sentence and lets the user turn it on or open the
 * manager for extensions. The state is read from the helper when the dialog opens and again after
 * a failed command, not watched in between. Text and button are set together through one method,
 * and a failure message is then written over the text.
 */
#include "dialogs/desktop_helper_dlg.h"

#include "platform/window/message_box.h"
#include "res/resource_ids.h"

using namespace platform::window;

CDesktopHelperDlg::CDesktopHelperDlg(NativeDesktopHelper& helper, FrameWnd* pParent)
    : CDialog(IDD_DESKTOP_HELPER, pParent), m_helper(helper) {}

// NoAnswer leaves the switch for the last return, which also serves a value outside the listed
// cases.
std::string CDesktopHelperDlg::Describe(HelperState state) {
    switch (state) {
        case HelperState::On:
            return "The helper is on. Minimise the window and the cat goes to the desktop.";
        case HelperState::Off:
            return "The helper is installed but off. \"Turn On\" turns it on now; no log-out is "
                   "needed.";
        case HelperState::NextLogin:
            return "The helper was installed after you logged in: GNOME Shell loads it at your "
                   "next log-in. Log out and back in, then turn it on here.";
        case HelperState::Missing:
            return "The helper is not installed. It comes with Purrl!'s package, in "
                   "share/gnome-shell/extensions/purrl@purrl.github.io.";
        case HelperState::Broken:
            return "GNOME Shell could not start the helper: it reports an error, or a version "
                   "of GNOME it was not made for.";
        case HelperState::AllOff:
            return "Extensions are switched off in GNOME. Switch them on in the Extensions "
                   "app, then turn the helper on here.";
        case HelperState::NoAnswer:
            break;
    }
    return "GNOME Shell does not answer.";
}

BOOL CDesktopHelperDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Show(m_helper.State());
    // An Enter closes it: turning the helper on is a choice of its own.
    GotoDlgCtrl(IDOK);
    // FALSE, by the Windows convention, says the focus was already set here, so the default choice
    // must not replace it.
    return FALSE;
}

void CDesktopHelperDlg::Show(HelperState state) {
    SetDlgItemText(IDC_HELPER_STATE, Describe(state));
    // In the other states the button is greyed, as there is nothing to turn on or another step
    // comes first.
    EnableDlgItem(IDC_HELPER_TURN_ON, state == HelperState::Off);
}

BOOL CDesktopHelperDlg::OnCommand(int nID, UINT nCode) {
    if (nID == IDC_HELPER_TURN_ON) {
        if (m_helper.TurnOn()) {
            Show(HelperState::On);
        } else {
            Show(m_helper.State());
            // Must follow Show, which writes the plain description and would wipe out this longer
            // text.
            SetDlgItemText(IDC_HELPER_STATE,
                           "GNOME Shell did not turn the helper on. " + Describe(m_helper.State()));
        }
        return TRUE;
    }
    if (nID == IDC_HELPER_EXTENSIONS) {
        // On success the text and the button stay as they were.
        if (!m_helper.OpenManager())
            SetDlgItemText(IDC_HELPER_STATE,
                           "The Extensions app is not installed (Debian's package "
                           "gnome-shell-extension-prefs). " +
                               Describe(m_helper.State()));
        return TRUE;
    }
    return CDialog::OnCommand(nID, nCode);
}
