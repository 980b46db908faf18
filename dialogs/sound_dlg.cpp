#include "dialogs/sound_dlg.h"

#include <array>

#include "platform/window/dialog/common_dialogs.h"
#include "platform/window/dialog/data_exchange.h"
#include "platform/window/icon.h"
#include "platform/window/message_box.h"
#include "res/resource_ids.h"

using namespace platform::window;

namespace {

// The items of every combo box, in the order of the sound choices.
constexpr std::array<UINT, 5> kChoiceTexts = {IDS_NO_SOUND, IDS_MIAO1, IDS_MIAO2, IDS_MIAO3,
                                              IDS_USER_DEFINED};

}  // namespace

CSoundDlg::CSoundDlg(CSoundHost& host, FrameWnd* pParent)
    : CDialog(IDD_SOUND, pParent), m_host(host) {
    OnControl(IDC_SOUND_CLEAN, CBN_SELCHANGE, [this] { OnSelChange(m_ctlSoundClean); });
    OnControl(IDC_SOUND_WAKEUP, CBN_SELCHANGE, [this] { OnSelChange(m_ctlSoundWakeup); });
    OnControl(IDC_SOUND_SLEEPLONG, CBN_SELCHANGE, [this] { OnSelChange(m_ctlSoundSleepLong); });
    OnControl(IDC_SOUND_YAWN, CBN_SELCHANGE, [this] { OnSelChange(m_ctlSoundYawn); });
    OnControl(IDC_SOUND_SHIT, CBN_SELCHANGE, [this] { OnSelChange(m_ctlSoundShit); });
    OnControl(IDC_BROWSE, BN_CLICKED, [this] { OnBrowse(); });
}

void CSoundDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEST_SOUND, m_ctlTestSound);
    DDX_Control(pDX, IDC_BROWSE, m_ctlBrowse);
    DDX_Control(pDX, IDC_SOUND_USER, m_ctlSoundUser);
    DDX_Control(pDX, IDC_SOUND_YAWN, m_ctlSoundYawn);
    DDX_Control(pDX, IDC_SOUND_WAKEUP, m_ctlSoundWakeup);
    DDX_Control(pDX, IDC_SOUND_SLEEPLONG, m_ctlSoundSleepLong);
    DDX_Control(pDX, IDC_SOUND_SHIT, m_ctlSoundShit);
    DDX_Control(pDX, IDC_SOUND_CLEAN, m_ctlSoundClean);
    DDX_CBIndex(pDX, IDC_SOUND_CLEAN, m_nSoundClean);
    DDX_CBIndex(pDX, IDC_SOUND_SHIT, m_nSoundShit);
    DDX_CBIndex(pDX, IDC_SOUND_SLEEPLONG, m_nSoundSleepLong);
    DDX_Text(pDX, IDC_SOUND_USER, m_strSoundUser);
    DDV_MaxChars(pDX, m_strSoundUser, kMaxSoundPath);
    DDX_CBIndex(pDX, IDC_SOUND_WAKEUP, m_nSoundWakeup);
    DDX_CBIndex(pDX, IDC_SOUND_YAWN, m_nSoundYawn);
    DDX_Check(pDX, IDC_ENABLE_SOUND, m_bEnableSound);
    DDX_Check(pDX, IDC_TEST_SOUND, m_bTestSound);
}

BOOL CSoundDlg::OnInitDialog() {
    // The first transfer finds the combo boxes empty and selects nothing;
    // the second, once they hold their items, selects each box's choice.
    CDialog::OnInitDialog();
    const platform::module::Module* module = m_pModule ? m_pModule : GetResourceModule();
    CComboBox* boxes[] = {&m_ctlSoundClean, &m_ctlSoundWakeup, &m_ctlSoundSleepLong,
                          &m_ctlSoundYawn, &m_ctlSoundShit};
    for (UINT id : kChoiceTexts) {
        char text[256];
        LoadStringA(module, id, text, static_cast<int>(sizeof text));
        for (CComboBox* box : boxes) box->AddString(text);
    }
    UpdateData(FALSE);

    // The cat's own events stay silent while the sounds are being chosen.
    m_bSavedSoundSwitch = m_host.GetSoundSwitch();
    m_bHoldingSwitch = true;
    m_host.SetSoundSwitch(FALSE);
    return TRUE;
}

void CSoundDlg::OnSelChange(CComboBox& box) {
    // A preview depends on "Test sound" alone, so the switch is on just for
    // the moment of playing it.
    m_host.SetSoundSwitch(TRUE);
    if (m_ctlTestSound.GetCheck() == static_cast<int>(BST_CHECKED))
        m_host.PlayEventSound(box.GetCurSel());
    m_host.SetSoundSwitch(FALSE);
}

void CSoundDlg::OnBrowse() {
    CFileDialog dlg(TRUE, nullptr, " *.wav", 0, "Wave Files (*.wav) | *.wav ||", this);
    // The combo boxes keep their choices: the new file sounds wherever "User
    // defined" is chosen, once the command has taken it after OK.
    if (dlg.DoModal() == IDOK) m_ctlSoundUser.SetWindowText(dlg.GetPathName());
}

void CSoundDlg::RestoreSoundSwitch() {
    if (m_bHoldingSwitch) m_host.SetSoundSwitch(m_bSavedSoundSwitch);
}

void CSoundDlg::OnOK() {
    RestoreSoundSwitch();
    if (!UpdateData(TRUE)) {
        // The dialog stays open, and so do the cat's events stay silent.
        if (m_bHoldingSwitch) m_host.SetSoundSwitch(FALSE);
        return;
    }
    m_bHoldingSwitch = false;
    EndDialog(IDOK);
}

void CSoundDlg::OnCancel() {
    RestoreSoundSwitch();
    m_bHoldingSwitch = false;
    CDialog::OnCancel();
}
