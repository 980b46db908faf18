// Dialog data exchange and validation: one call per control moves a value
// into the control (writing) or reads and checks it (saving). At the first
// failure a warning box with the application's title says why, the focus
// goes back to the control (an edit's text all selected), and every later
// call of the same exchange does nothing, so the transfer stops there.
#pragma once

#include <string>

#include "platform/base/wintypes.h"
#include "platform/window/dialog/dialog.h"
#include "platform/window/dialog/dialog_controls.h"

namespace platform::window {

class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control the next check is about.
    void PrepareCtrl(int nID);
    void PrepareEditCtrl(int nID);
    // Shows nothing; puts the focus back and stops the exchange.
    void Fail();
    bool Failed() const { return m_bFailed; }
    int LastControl() const { return m_idLastControl; }

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

private:
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
    bool m_bFailed = false;
};

void DDX_Control(CDataExchange* pDX, int nIDC, CDlgItem& rControl);
// Unsigned decimal numbers: "Please enter a positive integer." when the
// text does not read as one.
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);
// "Please enter an integer between %1 and %2."
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
// Writing: limits what can be typed; saving: "Please enter no more than %1
// characters."
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars);
// Writing a value other than 0, 1 or 2 first resets it to 0.
void DDX_Check(CDataExchange* pDX, int nIDC, BOOL& value);
// The selected item's index; -1 when none is.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);

// How a saving exchange reads an unsigned number: at most 31 characters;
// blanks and tabs skipped; a sign allowed ("-" turns a number into its
// 32-bit complement); a number beyond 32 bits gives 4294967295; 0 only
// when the first character after the blanks is '0'; only blanks and tabs
// after the number.
bool ParseExchangeUInt(const std::string& text, UINT* value);
// How GetDlgItemInt reads its text (see CDialog::GetDlgItemInt).
UINT ReadDlgItemUInt(const std::string& text, BOOL* pTrans);

}  // namespace platform::window
