// The control classes of a dialog: handles onto one control's state, with
// the classic operations of each kind. Attached by data exchange
// (DDX_Control); a handle that is not attached does nothing and reads as
// empty.
#pragma once

#include <optional>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/window/dialog/dialog.h"

namespace platform::window {

inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVNI_ALL = 0;
inline constexpr int LVNI_SELECTED = 2;

class CDlgItem {
public:
    virtual ~CDlgItem() = default;
    void Attach(CDialog* dlg, int nID) {
        m_pDlg = dlg;
        m_nID = nID;
    }
    bool IsAttached() const { return State() != nullptr; }
    int GetDlgCtrlID() const { return m_nID; }
    CDialog* GetParent() const { return m_pDlg; }

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void ShowWindow(BOOL bShow);
    BOOL IsWindowVisible() const;
    void SetFocus();
    // Screen coordinates.
    RECT GetWindowRect() const;

protected:
    ControlState* State() const { return m_pDlg ? m_pDlg->Item(m_nID) : nullptr; }
    void Changed(ControlChange what) const;

    CDialog* m_pDlg = nullptr;
    int m_nID = 0;
};

class CStatic : public CDlgItem {};

class CButton : public CDlgItem {
public:
    int GetCheck() const;
    void SetCheck(int nCheck);
    // The colour shown on the button's face (a colour button); the toolkit
    // hears only of a change.
    void SetSwatch(COLORREF cr);
    std::optional<COLORREF> GetSwatch() const;
};

class CEdit : public CDlgItem {
public:
    // Most characters the person may type; what the program puts is not cut.
    void LimitText(int nChars = 0);
    int GetLimitText() const;
    // Characters [start, end); -1 for end means the end of the text.
    void SetSel(int nStart, int nEnd);
};

// The trackbar: a position held in its range.
class CSliderCtrl : public CDlgItem {
public:
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    // Clamped into the range.
    void SetPos(int nPos);
    int GetPos() const;
    void SetTicFreq(int nFreq);
    int GetTicFreq() const;
    int SetLineSize(int nSize);  // returns the previous size
    int GetLineSize() const;
    int SetPageSize(int nSize);
    int GetPageSize() const;
};

// The up-down control: steps its buddy's number within its range.
class CSpinButtonCtrl : public CDlgItem {
public:
    // Lower is the bottom end, upper the top: the up arrow goes towards upper.
    void SetRange(int nLower, int nUpper);
    // Clamped into the range, and written into the buddy as decimal text.
    int SetPos(int nPos);
    int GetPos() const;
    int GetRangeLower() const;
    int GetRangeUpper() const;
};

// What the combo box and the list box share: a list of texts with at most
// one chosen. Outside the items, an index reads as empty text, and setting
// one gives CB_ERR (LB_ERR, the same) and no selection.
class CItemList : public CDlgItem {
public:
    int GetCount() const;
    int SetCurSel(int nSelect);
    int GetCurSel() const;
    void ResetContent();

protected:
    std::string ItemText(int nIndex) const;
};

class CComboBox : public CItemList {
public:
    int AddString(const std::string& text);  // index of the new item
    std::string GetLBText(int nIndex) const { return ItemText(nIndex); }
};

class CListBox : public CItemList {
public:
    // Kept in order when the list box sorts (case-insensitive, as shown).
    int AddString(const std::string& text);
    std::string GetText(int nIndex) const { return ItemText(nIndex); }
};

// The list view in report view.
class CListCtrl : public CDlgItem {
public:
    int InsertColumn(int nCol, const std::string& heading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1);
    int GetColumnWidth(int nCol) const;
    // The row goes in at nItem (or at the end); returns its index.
    int InsertItem(int nItem, const std::string& text);
    BOOL SetItemText(int nItem, int nSubItem, const std::string& text);
    std::string GetItemText(int nItem, int nSubItem) const;
    BOOL DeleteAllItems();
    int GetItemCount() const;
    UINT GetSelectedCount() const;
    // The next item after nItem (-1: from the start) with the flags:
    // LVNI_SELECTED finds the selected one; -1 when there is none.
    int GetNextItem(int nItem, int nFlags) const;
    // Selects one item (single selection), -1 clears.
    void SetSelection(int nItem);
};

}  // namespace platform::window
