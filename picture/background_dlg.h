// The Background dialog: the picture files of one directory with their
// descriptions; a click shows a picture in the cat window at once, OK keeps
// the choice, Cancel brings back the picture shown before. "Directory..."
// lists another directory; a check box asks for the next picture at every
// start.
#pragma once

#include <string>

#include "picture/background_target.h"
#include "platform/base/wintypes.h"
#include "platform/window/dialog/dialog.h"
#include "platform/window/dialog/dialog_controls.h"

class CBackgroundDlg : public platform::window::CDialog {
public:
    // `strCurrent`: the picture shown now, brought back by Cancel after a
    // preview; `strPicturePath`: the application's picture path, whose
    // directory is listed.
    CBackgroundDlg(platform::window::FrameWnd* pParent, CBackgroundTarget& target,
                   const std::string& strCurrent, const std::string& strPicturePath);

    // After IDOK: the path of the picture chosen (directory + "/" + name).
    std::string m_strFile;
    // Set by the caller before DoModal, read after IDOK.
    BOOL m_bChangeEveryStart = FALSE;
    // The directory listed, without a trailing "/" (the root is "").
    std::string m_strDirectory;
    // Whether a click has shown a picture.
    BOOL m_bPreviewed = FALSE;
    // The picture shown when the dialog was made.
    std::string m_strOriginal;

    // Lists the pictures of `directory` in the order the directory keeps
    // them, each with its description; nothing is selected afterwards.
    void FillList(const std::string& directory);

protected:
    platform::window::CListCtrl m_list;

    BOOL OnInitDialog() override;
    void DoDataExchange(platform::window::CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnClickList(LRESULT* pResult);
    void OnDoubleClickList(LRESULT* pResult);
    void OnDirectory();
    std::string PathOf(int item) const;

    CBackgroundTarget& m_target;
};
