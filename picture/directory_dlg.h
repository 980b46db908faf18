// The directory chooser: browse to the directory whose pictures the
// Background dialog lists. It shows the directories of the one being browsed
// ("..", then the sub-directories), the places to start from (the root, the
// home directory, the mounted file systems), and, disabled, the picture
// files of the directory browsed with their descriptions. OK hands back the
// directory browsed.
#pragma once

#include <string>
#include <vector>

#include "platform/window/dialog/dialog.h"
#include "platform/window/dialog/dialog_controls.h"

class CDirectoryDlg : public platform::window::CDialog {
public:
    // Opens over `pParent` (the Background dialog) in `strInitialDirectory`,
    // which may be relative (to the working directory) or "" for the root.
    CDirectoryDlg(platform::window::CDialog* pParent, const std::string& strInitialDirectory);

    // The directory browsed: on entry the initial one, after IDOK the choice.
    // Absolute, no trailing "/", the root as "".
    std::string m_strDirectory;

    // Where the mounted file systems are read from.
    std::string m_strMountTable = "/proc/self/mounts";

protected:
    platform::window::CListCtrl m_list;
    platform::window::CStatic m_ctlPath;
    platform::window::CListBox m_ctlDirectories;
    platform::window::CComboBox m_ctlPlaces;

    BOOL OnInitDialog() override;
    void DoDataExchange(platform::window::CDataExchange* pDX) override;
    // Enter in the directory list opens the directory selected there; OK
    // itself takes the directory browsed.
    void OnOK() override;

    // Lists the directories and the pictures of m_strDirectory.
    void FillList();

private:
    // Goes to `directory` when it can be listed; otherwise stays.
    bool Browse(const std::string& directory);
    void OpenDirectoryItem(int index);
    void OnPlaceChosen();
    void SelectPlace();

    // The place of each item of the places box.
    std::vector<std::string> m_places;
    // Whether the directory list starts with "..".
    bool m_bParentItem = false;
};
