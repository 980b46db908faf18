#include "platform/window/dialog/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "platform/window/dialog/data_exchange.h"
#include "platform/window/message_box.h"

namespace platform::window {

namespace {

DialogRunner* g_runner = nullptr;
const platform::module::Module* g_module = nullptr;

// Dialog units to pixels, rounded as the classic rule does.
int Units(int units, int base, int per) {
    return static_cast<int>((static_cast<std::int64_t>(units) * base + per / 2) / per);
}

bool IsPushButton(const ControlState& c) {
    return c.tmpl.kind == ControlKind::PushButton || c.tmpl.kind == ControlKind::DefPushButton;
}

bool CanTakeFocus(const ControlState& c) {
    return c.visible && c.enabled && c.tmpl.Has(style::TabStop);
}

}  // namespace

DialogRunner* SetDialogRunner(DialogRunner* runner) {
    DialogRunner* old = g_runner;
    g_runner = runner;
    return old;
}

DialogRunner* GetDialogRunner() {
    return g_runner;
}

void SetResourceModule(const platform::module::Module* module) {
    g_module = module;
}

const platform::module::Module* GetResourceModule() {
    return g_module;
}

CDialog::CDialog(UINT nIDTemplate, FrameWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(UINT nIDTemplate, CDialog* pParentDlg)
    : m_nIDTemplate(nIDTemplate), m_pParentDlg(pParentDlg) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    m_template = LoadDialogTemplate(m_pModule ? m_pModule : g_module, m_nIDTemplate);
    if (!m_template || !g_runner) return -1;
    m_controls.clear();
    for (const ControlTemplate& t : m_template->controls) {
        ControlState c;
        c.tmpl = t;
        c.text = t.kind == ControlKind::Icon ? std::string() : t.text;
        c.enabled = !t.Has(style::Disabled);
        c.visible = !t.Has(style::Hidden);
        if (t.kind == ControlKind::UpDown && t.Has(style::AutoBuddy) && !m_controls.empty())
            c.buddy = static_cast<int>(m_controls.size()) - 1;
        m_controls.push_back(std::move(c));
    }
    m_nFocus = -1;
    m_bEnded = false;
    m_nResult = -1;
    const INT_PTR result = g_runner->RunModal(*this);
    m_view = nullptr;
    return result;
}

void CDialog::LayOut(int baseUnitX, int baseUnitY) {
    if (!m_template) return;
    const SIZE base = AdjustBaseUnits({std::max(baseUnitX, 1), std::max(baseUnitY, 1)});
    baseUnitX = std::max<int>(base.cx, 1);
    baseUnitY = std::max<int>(base.cy, 1);
    m_baseUnits = {baseUnitX, baseUnitY};
    for (ControlState& c : m_controls) {
        const ControlTemplate& t = c.tmpl;
        c.rect.left = Units(t.x, baseUnitX, 4);
        c.rect.top = Units(t.y, baseUnitY, 8);
        c.rect.right = c.rect.left + Units(t.cx, baseUnitX, 4);
        c.rect.bottom = c.rect.top + Units(t.cy, baseUnitY, 8);
    }
    m_clientSize = {Units(m_template->cx, baseUnitX, 4), Units(m_template->cy, baseUnitY, 8)};
}

void CDialog::InitDialog() {
    const BOOL focusDefault = OnInitDialog();
    if (focusDefault && !m_bEnded) {
        for (std::size_t i = 0; i < m_controls.size(); ++i)
            if (CanTakeFocus(m_controls[i])) {
                MoveFocus(static_cast<int>(i));
                break;
            }
    }
}

void CDialog::EndDialog(int nResult) {
    if (m_bEnded) return;
    m_bEnded = true;
    m_nResult = nResult;
    if (m_view) m_view->Ended(nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.Failed() ? FALSE : TRUE;
}

int CDialog::IndexOf(int nID) const {
    if (nID == -1) return -1;
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i].tmpl.id == nID) return static_cast<int>(i);
    return -1;
}

ControlState* CDialog::Item(int nID) {
    const int i = IndexOf(nID);
    return i < 0 ? nullptr : &m_controls[static_cast<std::size_t>(i)];
}

const ControlState* CDialog::Item(int nID) const {
    const int i = IndexOf(nID);
    return i < 0 ? nullptr : &m_controls[static_cast<std::size_t>(i)];
}

void CDialog::Changed(int index, ControlChange what) {
    if (m_view && index >= 0) m_view->ControlChanged(index, what);
}

void CDialog::SetDlgItemText(int nID, const std::string& text) {
    ControlState* c = Item(nID);
    if (!c) return;
    c->text = text;
    Changed(IndexOf(nID), ControlChange::Text);
}

std::string CDialog::GetDlgItemText(int nID) const {
    const ControlState* c = Item(nID);
    return c ? c->text : std::string();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue) {
    SetDlgItemText(nID, std::to_string(nValue));
}

UINT CDialog::GetDlgItemInt(int nID, BOOL* pTrans) const {
    return ReadDlgItemUInt(GetDlgItemText(nID), pTrans);
}

void CDialog::CheckDlgButton(int nID, UINT nCheck) {
    ControlState* c = Item(nID);
    if (!c) return;
    c->check = nCheck;
    Changed(IndexOf(nID), ControlChange::Check);
}

UINT CDialog::IsDlgButtonChecked(int nID) const {
    const ControlState* c = Item(nID);
    return c ? c->check : BST_UNCHECKED;
}

void CDialog::GotoDlgCtrl(int nID) {
    const int i = IndexOf(nID);
    if (i < 0) return;
    ControlState& c = m_controls[static_cast<std::size_t>(i)];
    if (c.tmpl.kind == ControlKind::Edit) {
        c.selStart = 0;
        c.selEnd = static_cast<int>(c.text.size());
        Changed(i, ControlChange::EditSelection);
    }
    MoveFocus(i);
}

int CDialog::GetFocusID() const {
    return m_nFocus < 0 ? 0 : m_controls[static_cast<std::size_t>(m_nFocus)].tmpl.id;
}

void CDialog::EnableDlgItem(int nID, BOOL bEnable) {
    ControlState* c = Item(nID);
    if (!c) return;
    c->enabled = bEnable != FALSE;
    Changed(IndexOf(nID), ControlChange::Enabled);
}

RECT CDialog::GetDlgItemRect(int nID) const {
    const ControlState* c = Item(nID);
    if (!c) return {};
    POINT tl{c->rect.left, c->rect.top}, br{c->rect.right, c->rect.bottom};
    ClientToScreen(&tl);
    ClientToScreen(&br);
    return {tl.x, tl.y, br.x, br.y};
}

void CDialog::SendKillFocus(int index) {
    if (index < 0) return;
    const ControlState& c = m_controls[static_cast<std::size_t>(index)];
    if (c.tmpl.kind == ControlKind::Edit) OnCommand(c.tmpl.id, EN_KILLFOCUS);
}

void CDialog::MoveFocus(int index) {
    if (index == m_nFocus) return;
    const int old = m_nFocus;
    m_nFocus = index;
    if (m_view) m_view->FocusChanged(index);
    SendKillFocus(old);
}

// --- What the person does ---------------------------------------------------

void CDialog::UserType(int nID, const std::string& text) {
    ControlState* c = Item(nID);
    if (!c || m_bEnded) return;
    c->text = text;
    OnCommand(nID, EN_CHANGE);
}

void CDialog::UserFocus(int nID) {
    const int i = IndexOf(nID);
    if (i < 0 || m_bEnded) return;
    MoveFocus(i);
}

void CDialog::UserClick(int nID) {
    ControlState* c = Item(nID);
    if (!c || m_bEnded || !c->enabled || !c->visible) return;
    // A mouse click gives a button the focus before it acts.
    if (c->tmpl.Has(style::TabStop)) MoveFocus(IndexOf(nID));
    if (m_bEnded) return;
    if (c->tmpl.kind == ControlKind::CheckBox) {
        c->check = c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Changed(IndexOf(nID), ControlChange::Check);
    }
    OnCommand(nID, BN_CLICKED);
}

void CDialog::UserMoveTrackbar(int nID, int pos, UINT code) {
    ControlState* c = Item(nID);
    if (!c || m_bEnded || c->tmpl.kind != ControlKind::Trackbar) return;
    const int clamped = std::clamp(pos, c->rangeMin, std::max(c->rangeMin, c->rangeMax));
    if (clamped != c->pos) {
        c->pos = clamped;
        Changed(IndexOf(nID), ControlChange::Position);
    }
    OnHScroll(code, static_cast<UINT>(c->pos), nID);
}

void CDialog::UserStepUpDown(int nID, int delta) {
    const int i = IndexOf(nID);
    if (i < 0 || m_bEnded) return;
    ControlState& c = m_controls[static_cast<std::size_t>(i)];
    // The buddy's number is where the step starts from, as the person may
    // have typed one.
    if (c.buddy >= 0) {
        BOOL ok = FALSE;
        const UINT typed = ReadDlgItemUInt(m_controls[static_cast<std::size_t>(c.buddy)].text, &ok);
        if (ok && typed <= static_cast<UINT>(std::numeric_limits<int>::max()))
            c.pos = static_cast<int>(typed);
    }
    const int lo = std::min(c.rangeMin, c.rangeMax), hi = std::max(c.rangeMin, c.rangeMax);
    const int dir = c.rangeMax >= c.rangeMin ? 1 : -1;
    const long long next = static_cast<long long>(c.pos) + static_cast<long long>(delta) * dir;
    c.pos = static_cast<int>(std::clamp<long long>(next, lo, hi));
    Changed(i, ControlChange::Position);
    if (c.buddy >= 0 && c.tmpl.Has(style::SetBuddyInt)) {
        ControlState& b = m_controls[static_cast<std::size_t>(c.buddy)];
        b.text = std::to_string(c.pos);
        Changed(c.buddy, ControlChange::Text);
    }
}

void CDialog::UserSelectItem(int nID, int index) {
    ControlState* c = Item(nID);
    if (!c || m_bEnded || !c->enabled) return;
    const int count =
        static_cast<int>(c->tmpl.kind == ControlKind::ListView ? c->rows.size() : c->items.size());
    if (index < -1 || index >= count) return;
    const bool changed = c->curSel != index;
    c->curSel = index;
    if (changed) Changed(IndexOf(nID), ControlChange::Selection);
    if (c->tmpl.kind == ControlKind::ComboBox) OnCommand(nID, CBN_SELCHANGE);
    if (c->tmpl.kind == ControlKind::ListBox) OnCommand(nID, LBN_SELCHANGE);
}

void CDialog::UserClickListItem(int nID, int index) {
    ListViewMouse(nID, index, NM_CLICK);
}

void CDialog::UserDoubleClickListItem(int nID, int index) {
    ListViewMouse(nID, index, NM_DBLCLK);
}

void CDialog::ListViewMouse(int nID, int index, int nCode) {
    ControlState* c = Item(nID);
    if (!c || m_bEnded || !c->enabled || c->tmpl.kind != ControlKind::ListView) return;
    // The mouse selects the row under it before the list tells its dialog.
    if (index >= -1 && index < static_cast<int>(c->rows.size()) && c->curSel != index) {
        c->curSel = index;
        Changed(IndexOf(nID), ControlChange::Selection);
    }
    LRESULT result = 0;
    OnNotify(nID, nCode, &result);
}

void CDialog::UserDoubleClickListBox(int nID, int index) {
    ControlState* c = Item(nID);
    if (!c || m_bEnded || !c->enabled || c->tmpl.kind != ControlKind::ListBox) return;
    if (index >= 0 && index < static_cast<int>(c->items.size())) c->curSel = index;
    OnCommand(nID, LBN_DBLCLK);
}

void CDialog::UserPressEnter() {
    if (m_bEnded) return;
    if (m_nFocus >= 0) {
        const ControlState& f = m_controls[static_cast<std::size_t>(m_nFocus)];
        if (IsPushButton(f)) {
            UserClick(f.tmpl.id);
            return;
        }
    }
    for (const ControlState& c : m_controls)
        if (c.tmpl.kind == ControlKind::DefPushButton) {
            if (c.enabled && c.visible) OnCommand(c.tmpl.id, BN_CLICKED);
            return;
        }
    OnCommand(IDOK, BN_CLICKED);
}

void CDialog::UserPressEscape() {
    if (!m_bEnded) OnCommand(IDCANCEL, BN_CLICKED);
}

void CDialog::UserClose() {
    if (!m_bEnded) OnCommand(IDCANCEL, BN_CLICKED);
}

void CDialog::UserLButtonUp(POINT client) {
    if (!m_bEnded) OnLButtonUp(0, client);
}

// --- Defaults -----------------------------------------------------------------

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(int nID, UINT nCode) {
    auto it = m_handlers.find({nID, nCode});
    if (it != m_handlers.end()) {
        it->second();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == IDOK) {
        OnOK();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::OnHScroll(UINT, UINT, int) {}

BOOL CDialog::OnNotify(int nID, int nCode, LRESULT* pResult) {
    auto it = m_notifyHandlers.find({nID, nCode});
    if (it == m_notifyHandlers.end()) return FALSE;
    it->second(pResult);
    return TRUE;
}

void CDialog::OnLButtonUp(UINT, POINT) {}

void CDialog::OnControl(int nID, UINT nCode, std::function<void()> handler) {
    m_handlers[{nID, nCode}] = std::move(handler);
}

void CDialog::OnNotifyCode(int nID, int nCode, std::function<void(LRESULT*)> handler) {
    m_notifyHandlers[{nID, nCode}] = std::move(handler);
}

}  // namespace platform::window
