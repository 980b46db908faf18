/*
 * Lists a folder's pictures and shows a clicked one on the target at once, as a preview. OK only
 * leaves the chosen path in m_strFile, while Cancel puts the starting background back if a preview
 * replaced it.
 */
#include "picture/background_dlg.h"

#include "picture/directory_dlg.h"
#include "picture/picture_list.h"
#include "platform/files/full_path.h"
#include "platform/window/dialog/data_exchange.h"
#include "platform/window/icon.h"
#include "platform/window/message_box.h"
#include "res/resource_ids.h"

using namespace platform::window;

// The list starts in the folder of strPicturePath; strCurrent is kept only for Cancel to restore.
CBackgroundDlg::CBackgroundDlg(FrameWnd* pParent, CBackgroundTarget& target,
                               const std::string& strCurrent, const std::string& strPicturePath)
    : CDialog(IDD_BACKGROUND, pParent),
      m_strDirectory(platform::files::DirectoryOf(strPicturePath)),
      m_strOriginal(strCurrent),
      m_target(target) {
    OnNotifyCode(IDC_PICTURE_LIST, NM_CLICK, [this](LRESULT* r) { OnClickList(r); });
    OnNotifyCode(IDC_PICTURE_LIST, NM_DBLCLK, [this](LRESULT* r) { OnDoubleClickList(r); });
    OnControl(IDC_DIRECTORY, BN_CLICKED, [this] { OnDirectory(); });
}

void CBackgroundDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICTURE_LIST, m_list);
    DDX_Check(pDX, IDC_CHANGE_EVERY_START, m_bChangeEveryStart);
}

BOOL CBackgroundDlg::OnInitDialog() {
    // Must come first: the base call runs the data exchange that attaches m_list, which the column
    // calls need.
    CDialog::OnInitDialog();
    const RECT rect = GetDlgItemRect(IDC_PICTURE_LIST);
    m_list.InsertColumn(0, "Filename", LVCFMT_LEFT, 70);
    // In a list 300 wide this column gets 226, so both together take 296 and stay inside the
    // control.
    m_list.InsertColumn(1, "Description", LVCFMT_LEFT, rect.right - rect.left - 74);
    FillList(m_strDirectory);
    return TRUE;
}

void CBackgroundDlg::FillList(const std::string& directory) {
    m_list.DeleteAllItems();
    // Odd entries (FIFOs, devices, unreadable or vanished files) are listed
    // without a description; nothing but regular files is opened.
    int index = 0;
    for (const CPictureEntry& entry : ListPicturesWithDescriptions(directory)) {
        m_list.InsertItem(index, entry.strName);
        m_list.SetItemText(index, 1, entry.strDescription);
        ++index;
    }
}

// Rows hold bare file names, so m_strDirectory must still be the folder the list was filled from.
std::string CBackgroundDlg::PathOf(int item) const {
    return m_strDirectory + "/" + m_list.GetItemText(item, 0);
}

void CBackgroundDlg::OnClickList(LRESULT* pResult) {
    // A click on empty space can leave no row selected; the background then stays as it is.
    if (m_list.GetSelectedCount() == 1) {
        m_target.SetBackground(PathOf(m_list.GetNextItem(-1, LVNI_SELECTED)));
        m_bPreviewed = TRUE;
    }
    *pResult = 0;
}

void CBackgroundDlg::OnDoubleClickList(LRESULT* pResult) {
    // Same path as the OK button, including its message when no row is selected.
    OnOK();
    *pResult = 0;
}

void CBackgroundDlg::OnOK() {
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected < 0) {
        char text[512] = "";
        LoadStringA(m_pModule ? m_pModule : GetResourceModule(), IDS_SELECT_BACKGROUND, text,
                    static_cast<int>(sizeof text));
        AfxMessageBox(text, MB_OK);
        // Returning before the base call keeps the dialog open for another try.
        return;
    }
    m_strFile = PathOf(selected);
    CDialog::OnOK();
}

void CBackgroundDlg::OnCancel() {
    if (m_bPreviewed) m_target.SetBackground(m_strOriginal);
    CDialog::OnCancel();
}

void CBackgroundDlg::OnDirectory() {
    CDirectoryDlg dlg(this, m_strDirectory);
    // Cancelling the folder choice keeps both the folder and its list, so the two still match.
    if (dlg.DoModal() != IDOK) return;
    m_strDirectory = dlg.m_strDirectory;
    FillList(m_strDirectory);
}
