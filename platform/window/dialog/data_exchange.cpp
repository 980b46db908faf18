/*
 * Moves values between a dialog's controls and its variables, in the direction m_bSaveAndValidate
 * gives, and checks them when saving. The calls of one exchange share a CDataExchange: each DDX
 * call that moves a value records its control, and a DDV call relies on that record, so it must
 * directly follow the DDX call of its value. The first failure shows a message, moves the focus to
 * the recorded control and makes the later calls return at once, so the user sees one message and
 * the variables after it stay unchanged.
 */
#include "platform/window/dialog/data_exchange.h"

#include <cstdint>

#include "platform/window/message_box.h"

namespace platform::window {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    const auto at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

void Warn(CDataExchange* pDX, const std::string& text) {
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

}  // namespace

// Strict reading for DDX_Text: blanks may stand around the number, but other trailing text refuses
// it, and *value is written only on success.
bool ParseExchangeUInt(const std::string& text, UINT* value) {
    // The classic exchange reads the control's text into a 32-character
    // buffer.
    const std::string s = text.substr(0, 31);
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i == s.size()) return false;
    const std::size_t first = i;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    if (i == s.size() || !IsDigit(s[i])) return false;
    std::uint64_t v = 0;
    bool overflow = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        // Once over 32 bits the digits are still skipped but no longer added, so the 64-bit sum
        // cannot wrap however many follow.
        if (!overflow) v = v * 10 + static_cast<std::uint64_t>(s[i] - '0');
        if (v > 0xFFFFFFFFu) overflow = true;
    }
    UINT result = overflow ? 0xFFFFFFFFu : static_cast<UINT>(v);
    // A minus sign wraps as unsigned arithmetic does: "-1" becomes 4294967295. An overflowed
    // number stays at that maximum whatever its sign.
    if (negative && !overflow) result = 0u - result;
    // A zero has to begin with the digit 0: "0" and "00" pass, "-0" and "+0" are refused.
    if (result == 0 && s[first] != '0') return false;
    for (; i < s.size(); ++i)
        if (!IsBlank(s[i])) return false;
    *value = result;
    return true;
}

// Looser than ParseExchangeUInt: it stops at the first character that is no digit, so "12abc"
// gives 12. It takes no sign, so "-5" gives 0 with *pTrans FALSE, as do an empty text and a number
// over 32 bits. pTrans may be null; a real 0 then looks the same as a failure.
UINT ReadDlgItemUInt(const std::string& text, BOOL* pTrans) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::uint64_t v = 0;
    bool any = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        any = true;
        v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (v > 0xFFFFFFFFu) {
            if (pTrans) *pTrans = FALSE;
            return 0;
        }
    }
    if (pTrans) *pTrans = any ? TRUE : FALSE;
    return any ? static_cast<UINT>(v) : 0;
}

void CDataExchange::PrepareCtrl(int nID) {
    m_idLastControl = nID;
    m_bEditLastControl = false;
}

void CDataExchange::PrepareEditCtrl(int nID) {
    m_idLastControl = nID;
    m_bEditLastControl = true;
}

// The focus moves only when saving, and only if a control was recorded. Warn calls this after its
// message box has returned.
void CDataExchange::Fail() {
    m_bFailed = true;
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        // GotoDlgCtrl selects all of an edit's text.
        m_pDlgWnd->GotoDlgCtrl(m_idLastControl);
    }
}

// Attaches in both directions and records no control, so a DDV call after it would still refer to
// the one before.
void DDX_Control(CDataExchange* pDX, int nIDC, CDlgItem& rControl) {
    if (pDX->Failed()) return;
    rControl.Attach(pDX->m_pDlgWnd, nIDC);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    if (pDX->Failed()) return;
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemInt(nIDC, value);
        return;
    }
    // Parsed into a local, so a refused text leaves the caller's value as it was.
    UINT v = 0;
    if (!ParseExchangeUInt(pDX->m_pDlgWnd->GetDlgItemText(nIDC), &v)) {
        Warn(pDX, "Please enter a positive integer.");
        return;
    }
    value = v;
}

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value) {
    if (pDX->Failed()) return;
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
}

// Checks only when saving, and both limits are allowed values.
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
    if (value < minVal || value > maxVal) {
        std::string text = "Please enter an integer between %1 and %2.";
        text = Replace(Replace(text, "%1", std::to_string(minVal)), "%2", std::to_string(maxVal));
        Warn(pDX, text);
    }
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars) {
    if (pDX->Failed()) return;
    if (!pDX->m_bSaveAndValidate) {
        // The edit the last exchange wrote takes no more than that many.
        CEdit edit;
        edit.Attach(pDX->m_pDlgWnd, pDX->LastControl());
        edit.LimitText(nChars);
        return;
    }
    // Characters, not bytes: a path in another script is as long as it looks.
    long long chars = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é", the bytes C3 A9,
    // adds one.
    for (unsigned char c : value)
        if ((c & 0xC0) != 0x80) ++chars;
    if (chars > nChars)
        Warn(pDX,
             Replace("Please enter no more than %1 characters.", "%1", std::to_string(nChars)));
}

void DDX_Check(CDataExchange* pDX, int nIDC, BOOL& value) {
    if (pDX->Failed()) return;
    pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // A state other than BST_CHECKED, the third one included, is saved as FALSE.
        value = pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC) == BST_CHECKED ? TRUE : FALSE;
        return;
    }
    // The variable is a reference, so a value outside 0 to 2 is reset to 0 in the caller as well
    // as shown unchecked.
    if (value < 0 || value > 2) value = 0;
    pDX->m_pDlgWnd->CheckDlgButton(nIDC, static_cast<UINT>(value));
}

// The index passes both ways without a range check here.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    if (pDX->Failed()) return;
    pDX->PrepareCtrl(nIDC);
    CComboBox box;
    box.Attach(pDX->m_pDlgWnd, nIDC);
    if (pDX->m_bSaveAndValidate)
        index = box.GetCurSel();
    else
        box.SetCurSel(index);
}

}  // namespace platform::window
