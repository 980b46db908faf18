#include "platform/window/dialog/dialog_controls.h"

#include <algorithm>
#include <cctype>

namespace platform::window {

namespace {

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

void CDlgItem::Changed(ControlChange what) const {
    if (m_pDlg) m_pDlg->Changed(m_pDlg->IndexOf(m_nID), what);
}

void CDlgItem::SetWindowText(const std::string& text) {
    if (m_pDlg) m_pDlg->SetDlgItemText(m_nID, text);
}

std::string CDlgItem::GetWindowText() const {
    return m_pDlg ? m_pDlg->GetDlgItemText(m_nID) : std::string();
}

void CDlgItem::EnableWindow(BOOL bEnable) {
    if (m_pDlg) m_pDlg->EnableDlgItem(m_nID, bEnable);
}

BOOL CDlgItem::IsWindowEnabled() const {
    ControlState* c = State();
    return c && c->enabled ? TRUE : FALSE;
}

void CDlgItem::ShowWindow(BOOL bShow) {
    if (ControlState* c = State()) {
        c->visible = bShow != FALSE;
        Changed(ControlChange::Visible);
    }
}

BOOL CDlgItem::IsWindowVisible() const {
    ControlState* c = State();
    return c && c->visible ? TRUE : FALSE;
}

void CDlgItem::SetFocus() {
    if (m_pDlg) m_pDlg->GotoDlgCtrl(m_nID);
}

RECT CDlgItem::GetWindowRect() const {
    return m_pDlg ? m_pDlg->GetDlgItemRect(m_nID) : RECT{};
}

int CButton::GetCheck() const {
    ControlState* c = State();
    return c ? static_cast<int>(c->check) : 0;
}

void CButton::SetCheck(int nCheck) {
    if (m_pDlg) m_pDlg->CheckDlgButton(m_nID, static_cast<UINT>(nCheck));
}

void CButton::SetSwatch(COLORREF cr) {
    ControlState* c = State();
    if (!c || c->swatch == cr) return;
    c->swatch = cr;
    Changed(ControlChange::Swatch);
}

std::optional<COLORREF> CButton::GetSwatch() const {
    const ControlState* c = State();
    return c ? c->swatch : std::nullopt;
}

void CEdit::LimitText(int nChars) {
    if (ControlState* c = State()) {
        c->limit = nChars <= 0 ? 0x7FFFFFFE : nChars;
        Changed(ControlChange::Limit);
    }
}

int CEdit::GetLimitText() const {
    ControlState* c = State();
    return c ? c->limit : 0;
}

void CEdit::SetSel(int nStart, int nEnd) {
    if (ControlState* c = State()) {
        const int len = static_cast<int>(c->text.size());
        c->selStart = std::clamp(nStart, 0, len);
        c->selEnd = nEnd < 0 ? len : std::clamp(nEnd, 0, len);
        Changed(ControlChange::EditSelection);
    }
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL) {
    if (ControlState* c = State()) {
        c->rangeMin = nMin;
        Changed(ControlChange::Range);
    }
}

void CSliderCtrl::SetRangeMax(int nMax, BOOL) {
    if (ControlState* c = State()) {
        c->rangeMax = nMax;
        Changed(ControlChange::Range);
    }
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    SetRangeMin(nMin, bRedraw);
    SetRangeMax(nMax, bRedraw);
}

int CSliderCtrl::GetRangeMin() const {
    ControlState* c = State();
    return c ? c->rangeMin : 0;
}

int CSliderCtrl::GetRangeMax() const {
    ControlState* c = State();
    return c ? c->rangeMax : 0;
}

void CSliderCtrl::SetPos(int nPos) {
    if (ControlState* c = State()) {
        c->pos = std::clamp(nPos, c->rangeMin, std::max(c->rangeMin, c->rangeMax));
        Changed(ControlChange::Position);
    }
}

int CSliderCtrl::GetPos() const {
    ControlState* c = State();
    return c ? c->pos : 0;
}

void CSliderCtrl::SetTicFreq(int nFreq) {
    if (ControlState* c = State()) {
        c->ticFreq = nFreq;
        Changed(ControlChange::Range);
    }
}

int CSliderCtrl::GetTicFreq() const {
    ControlState* c = State();
    return c ? c->ticFreq : 0;
}

int CSliderCtrl::SetLineSize(int nSize) {
    ControlState* c = State();
    if (!c) return 0;
    const int old = c->lineSize;
    c->lineSize = nSize;
    Changed(ControlChange::Range);
    return old;
}

int CSliderCtrl::GetLineSize() const {
    ControlState* c = State();
    return c ? c->lineSize : 0;
}

int CSliderCtrl::SetPageSize(int nSize) {
    ControlState* c = State();
    if (!c) return 0;
    const int old = c->pageSize;
    c->pageSize = nSize;
    Changed(ControlChange::Range);
    return old;
}

int CSliderCtrl::GetPageSize() const {
    ControlState* c = State();
    return c ? c->pageSize : 0;
}

void CSpinButtonCtrl::SetRange(int nLower, int nUpper) {
    if (ControlState* c = State()) {
        c->rangeMin = nLower;
        c->rangeMax = nUpper;
        Changed(ControlChange::Range);
    }
}

int CSpinButtonCtrl::SetPos(int nPos) {
    ControlState* c = State();
    if (!c) return 0;
    const int old = c->pos;
    c->pos =
        std::clamp(nPos, std::min(c->rangeMin, c->rangeMax), std::max(c->rangeMin, c->rangeMax));
    Changed(ControlChange::Position);
    if (c->buddy >= 0 && c->tmpl.Has(style::SetBuddyInt)) {
        ControlState& b = m_pDlg->Controls()[static_cast<std::size_t>(c->buddy)];
        b.text = std::to_string(c->pos);
        m_pDlg->Changed(c->buddy, ControlChange::Text);
    }
    return old;
}

int CSpinButtonCtrl::GetPos() const {
    ControlState* c = State();
    return c ? c->pos : 0;
}

int CSpinButtonCtrl::GetRangeLower() const {
    ControlState* c = State();
    return c ? c->rangeMin : 0;
}

int CSpinButtonCtrl::GetRangeUpper() const {
    ControlState* c = State();
    return c ? c->rangeMax : 0;
}

int CItemList::GetCount() const {
    ControlState* c = State();
    return c ? static_cast<int>(c->items.size()) : 0;
}

int CItemList::SetCurSel(int nSelect) {
    ControlState* c = State();
    if (!c) return CB_ERR;
    const bool inRange = nSelect >= 0 && nSelect < static_cast<int>(c->items.size());
    c->curSel = inRange ? nSelect : -1;
    Changed(ControlChange::Selection);
    return inRange ? nSelect : CB_ERR;
}

int CItemList::GetCurSel() const {
    ControlState* c = State();
    return c ? c->curSel : CB_ERR;
}

std::string CItemList::ItemText(int nIndex) const {
    ControlState* c = State();
    if (!c || nIndex < 0 || nIndex >= static_cast<int>(c->items.size())) return {};
    return c->items[static_cast<std::size_t>(nIndex)];
}

void CItemList::ResetContent() {
    if (ControlState* c = State()) {
        c->items.clear();
        c->curSel = -1;
        Changed(ControlChange::Items);
    }
}

int CComboBox::AddString(const std::string& text) {
    ControlState* c = State();
    if (!c) return CB_ERR;
    c->items.push_back(text);
    Changed(ControlChange::Items);
    return static_cast<int>(c->items.size()) - 1;
}

int CListBox::AddString(const std::string& text) {
    ControlState* c = State();
    if (!c) return LB_ERR;
    auto at = c->items.end();
    if (c->tmpl.Has(style::Sort))
        at = std::upper_bound(c->items.begin(), c->items.end(), text, LessNoCase);
    const auto index = at - c->items.begin();
    c->items.insert(at, text);
    Changed(ControlChange::Items);
    return static_cast<int>(index);
}

int CListCtrl::InsertColumn(int nCol, const std::string& heading, int, int nWidth) {
    ControlState* c = State();
    if (!c || nCol < 0) return -1;
    const std::size_t at = std::min(static_cast<std::size_t>(nCol), c->columns.size());
    c->columns.insert(c->columns.begin() + static_cast<std::ptrdiff_t>(at),
                      ListColumn{heading, std::max(nWidth, 0)});
    Changed(ControlChange::Columns);
    return static_cast<int>(at);
}

int CListCtrl::GetColumnWidth(int nCol) const {
    ControlState* c = State();
    if (!c || nCol < 0 || nCol >= static_cast<int>(c->columns.size())) return 0;
    return c->columns[static_cast<std::size_t>(nCol)].width;
}

int CListCtrl::InsertItem(int nItem, const std::string& text) {
    ControlState* c = State();
    if (!c) return -1;
    const std::size_t at =
        nItem < 0 ? c->rows.size() : std::min(static_cast<std::size_t>(nItem), c->rows.size());
    c->rows.insert(c->rows.begin() + static_cast<std::ptrdiff_t>(at),
                   std::vector<std::string>{text});
    if (c->curSel >= static_cast<int>(at)) ++c->curSel;
    Changed(ControlChange::Rows);
    return static_cast<int>(at);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const std::string& text) {
    ControlState* c = State();
    if (!c || nItem < 0 || nItem >= static_cast<int>(c->rows.size()) || nSubItem < 0 ||
        nSubItem > 255)
        return FALSE;
    auto& row = c->rows[static_cast<std::size_t>(nItem)];
    if (row.size() <= static_cast<std::size_t>(nSubItem))
        row.resize(static_cast<std::size_t>(nSubItem) + 1);
    row[static_cast<std::size_t>(nSubItem)] = text;
    Changed(ControlChange::Rows);
    return TRUE;
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const {
    ControlState* c = State();
    if (!c || nItem < 0 || nItem >= static_cast<int>(c->rows.size()) || nSubItem < 0) return {};
    const auto& row = c->rows[static_cast<std::size_t>(nItem)];
    return static_cast<std::size_t>(nSubItem) < row.size() ? row[static_cast<std::size_t>(nSubItem)]
                                                           : std::string();
}

BOOL CListCtrl::DeleteAllItems() {
    ControlState* c = State();
    if (!c) return FALSE;
    c->rows.clear();
    c->curSel = -1;
    Changed(ControlChange::Rows);
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    ControlState* c = State();
    return c ? static_cast<int>(c->rows.size()) : 0;
}

UINT CListCtrl::GetSelectedCount() const {
    ControlState* c = State();
    return c && c->curSel >= 0 ? 1u : 0u;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    ControlState* c = State();
    if (!c) return -1;
    const int count = static_cast<int>(c->rows.size());
    for (int i = std::max(nItem + 1, 0); i < count; ++i)
        if (!(nFlags & LVNI_SELECTED) || i == c->curSel) return i;
    return -1;
}

void CListCtrl::SetSelection(int nItem) {
    if (ControlState* c = State()) {
        c->curSel = nItem >= 0 && nItem < static_cast<int>(c->rows.size()) ? nItem : -1;
        Changed(ControlChange::Selection);
    }
}

}  // namespace platform::window
