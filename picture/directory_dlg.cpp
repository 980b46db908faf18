#include "picture/directory_dlg.h"

#include <cstdlib>

#include "picture/browse_path.h"
#include "picture/picture_list.h"
#include "picture/places.h"
#include "platform/window/dialog/data_exchange.h"
#include "res/resource_ids.h"

using namespace platform::window;

CDirectoryDlg::CDirectoryDlg(CDialog* pParent, const std::string& strInitialDirectory)
    : CDialog(IDD_DIRECTORIES, pParent), m_strDirectory(strInitialDirectory) {
    OnControl(IDC_DIR_LIST, LBN_DBLCLK,
              [this] { OpenDirectoryItem(m_ctlDirectories.GetCurSel()); });
    OnControl(IDC_DRIVES, CBN_SELCHANGE, [this] { OnPlaceChosen(); });
}

void CDirectoryDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICTURE_LIST, m_list);
    DDX_Control(pDX, IDC_DIR_PATH, m_ctlPath);
    DDX_Control(pDX, IDC_DIR_LIST, m_ctlDirectories);
    DDX_Control(pDX, IDC_DRIVES, m_ctlPlaces);
}

BOOL CDirectoryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A relative directory ("." for the default picture) is shown, and
    // walked up from, as the absolute one it names.
    m_strDirectory = picture::NormalDirectory(m_strDirectory);

    const int width =
        GetDlgItemRect(IDC_PICTURE_LIST).right - GetDlgItemRect(IDC_PICTURE_LIST).left;
    m_list.InsertColumn(0, "Filename", LVCFMT_LEFT, 70);
    m_list.InsertColumn(1, "Description", LVCFMT_LEFT, width - 74);

    const char* home = std::getenv("HOME");
    m_places = picture::Places(home ? home : "", m_strMountTable);
    for (const std::string& place : m_places) m_ctlPlaces.AddString(picture::ShownDirectory(place));

    // A directory that cannot be read is still where the chooser opens: it
    // lists nothing, and ".." leads out of it.
    FillList();
    GotoDlgCtrl(IDC_DIR_LIST);
    return FALSE;
}

void CDirectoryDlg::FillList() {
    if (!m_list.IsAttached()) return;
    m_ctlPath.SetWindowText(picture::ShownDirectory(m_strDirectory));

    // The list box sorts by plain case-insensitive text; the order given
    // here (".." first, numbers by value) is kept by setting the items whole.
    std::vector<std::string> items;
    m_bParentItem = !m_strDirectory.empty();
    if (m_bParentItem) items.push_back("..");
    for (std::string& name : picture::ListSubDirectories(m_strDirectory))
        items.push_back(std::move(name));
    if (ControlState* box = Item(IDC_DIR_LIST)) {
        box->items = std::move(items);
        box->curSel = -1;
        Changed(IndexOf(IDC_DIR_LIST), ControlChange::Items);
    }
    SelectPlace();

    m_list.DeleteAllItems();
    int index = 0;
    for (const CPictureEntry& entry : ListPicturesWithDescriptions(m_strDirectory)) {
        m_list.InsertItem(index, entry.strName);
        m_list.SetItemText(index, 1, entry.strDescription);
        ++index;
    }
}

bool CDirectoryDlg::Browse(const std::string& directory) {
    // An unreadable directory is refused without a word: the chooser stays
    // where it is.
    if (!picture::CanListDirectory(directory)) return false;
    m_strDirectory = directory;
    FillList();
    return true;
}

void CDirectoryDlg::OpenDirectoryItem(int index) {
    if (index < 0 || index >= m_ctlDirectories.GetCount()) return;
    if (m_bParentItem && index == 0) {
        Browse(picture::ParentDirectory(m_strDirectory));
        return;
    }
    Browse(m_strDirectory + "/" + m_ctlDirectories.GetText(index));
}

void CDirectoryDlg::OnPlaceChosen() {
    const int index = m_ctlPlaces.GetCurSel();
    if (index < 0 || index >= static_cast<int>(m_places.size())) return;
    if (!Browse(m_places[static_cast<std::size_t>(index)])) SelectPlace();
}

void CDirectoryDlg::SelectPlace() {
    // The place the directory browsed lies in, as the drive box showed the
    // current drive: the deepest one that holds it.
    int best = -1;
    for (std::size_t i = 0; i < m_places.size(); ++i)
        if (picture::IsWithin(m_strDirectory, m_places[i]) &&
            (best < 0 || m_places[i].size() > m_places[static_cast<std::size_t>(best)].size()))
            best = static_cast<int>(i);
    m_ctlPlaces.SetCurSel(best);
}

void CDirectoryDlg::OnOK() {
    if (GetFocusID() == IDC_DIR_LIST && m_ctlDirectories.GetCurSel() >= 0) {
        OpenDirectoryItem(m_ctlDirectories.GetCurSel());
        return;
    }
    CDialog::OnOK();
}
