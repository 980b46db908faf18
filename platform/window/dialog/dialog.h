// Modal dialogs made from templates, without any toolkit. A CDialog holds the
// state of each of its controls (text, check, range and position, items,
// selection, enabled, shown, focus); the system's dialogs read and write it
// through the control classes (dialog_controls.h) and data exchange
// (data_exchange.h), and hear the user through typed handlers. The toolkit
// (a DialogRunner) shows the controls, mirrors every change the code makes,
// and reports what the person does through the User... calls, which tests
// call directly to type, tab, click and press keys as a person would.
//
// Changes the code makes raise no notification: only the User... calls run
// handlers, as a control moved by the program never tells its dialog.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/module/module.h"
#include "platform/window/dialog/dialog_template.h"
#include "platform/window/window.h"

namespace platform::window {

class FrameWnd;
class CDialog;
class CDataExchange;

// Notification codes a control sends its dialog.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;

// Trackbar notification codes (WM_HSCROLL).
inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
inline constexpr UINT TB_ENDTRACK = 8;

inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT BST_INDETERMINATE = 2;

// One column and the rows of a list view.
struct ListColumn {
    std::string heading;
    int width = 0;  // pixels
};

// What one control holds while its dialog runs.
struct ControlState {
    ControlTemplate tmpl;
    RECT rect{};  // client coordinates, pixels, once laid out
    std::string text;
    bool enabled = true;
    bool visible = true;
    UINT check = BST_UNCHECKED;
    // Edit: at most `limit` characters may be typed (the program may put
    // more); the selection as [start, end) in characters.
    int limit = 30000;
    int selStart = 0, selEnd = 0;
    // Trackbar and up-down.
    int rangeMin = 0, rangeMax = 100, pos = 0;
    int ticFreq = 1, lineSize = 1, pageSize = 20;
    int buddy = -1;  // up-down: index of its buddy control
    // Combo box and list box items; list view rows (column texts).
    std::vector<std::string> items;
    int curSel = -1;
    std::vector<ListColumn> columns;
    std::vector<std::vector<std::string>> rows;
    // Push button: the colour it shows on its face, if any.
    std::optional<COLORREF> swatch;
};

// What changed in a control, for the toolkit's mirror.
enum class ControlChange {
    Text,
    Enabled,
    Visible,
    Check,
    Range,
    Position,
    Items,
    Selection,
    Columns,
    Rows,
    Limit,
    EditSelection,
    Swatch,
};

// The toolkit's side of one running dialog.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual void ControlChanged(int index, ControlChange what) = 0;
    virtual void FocusChanged(int index) = 0;
    virtual void Ended(int result) = 0;
};

// Runs a dialog modally: lays it out, shows it, calls InitDialog, and runs
// a modal loop (the cat's timers keep ticking) until the dialog ends.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual INT_PTR RunModal(CDialog& dialog) = 0;
};

// The runner DoModal uses; null leaves dialogs unable to open (DoModal gives
// -1). Returns the previous one.
DialogRunner* SetDialogRunner(DialogRunner* runner);
DialogRunner* GetDialogRunner();
// The module whose dialog templates and strings the dialogs use.
void SetResourceModule(const platform::module::Module* module);
const platform::module::Module* GetResourceModule();

class CDialog : public Window {
public:
    explicit CDialog(UINT nIDTemplate, FrameWnd* pParentWnd = nullptr);
    CDialog(UINT nIDTemplate, CDialog* pParentDlg);
    ~CDialog() override;

    // IDOK or IDCANCEL (or what EndDialog gave); -1 when the dialog cannot be
    // made (no template, no runner).
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    // Data exchange: FALSE writes the values into the controls; TRUE reads
    // and validates them, and FALSE comes back at the first failure (the
    // message shown, the focus on the control).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Controls by id.
    ControlState* Item(int nID);
    const ControlState* Item(int nID) const;
    int IndexOf(int nID) const;
    void SetDlgItemText(int nID, const std::string& text);
    std::string GetDlgItemText(int nID) const;
    // Unsigned decimal text.
    void SetDlgItemInt(int nID, UINT nValue);
    // Reads the leading digits after blanks, stopping at the first other
    // character; a text without digits first, or a number beyond 32 bits,
    // gives 0 with *pTrans FALSE.
    UINT GetDlgItemInt(int nID, BOOL* pTrans = nullptr) const;
    void CheckDlgButton(int nID, UINT nCheck);
    UINT IsDlgButtonChecked(int nID) const;
    // Moves the focus to the control (selecting all of an edit's text).
    void GotoDlgCtrl(int nID);
    int GetFocusID() const;
    void EnableDlgItem(int nID, BOOL bEnable);
    // A control's rectangle in screen coordinates.
    RECT GetDlgItemRect(int nID) const;

    // State changes by the code, each mirrored by the toolkit.
    void Changed(int index, ControlChange what);

    // What the person does (the toolkit, and tests).
    void UserType(int nID, const std::string& text);  // the edit's whole text now
    void UserFocus(int nID);                          // the focus moves to the control
    // A button clicked with the mouse: the focus moves to it first, and an
    // automatic check box toggles.
    void UserClick(int nID);
    void UserMoveTrackbar(int nID, int pos, UINT code = TB_THUMBTRACK);
    void UserStepUpDown(int nID, int delta);
    void UserSelectItem(int nID, int index);           // combo box, list box or list view
    void UserClickListItem(int nID, int index);        // list view: select, NM_CLICK
    void UserDoubleClickListItem(int nID, int index);  // list view: NM_DBLCLK
    void UserDoubleClickListBox(int nID, int index);   // list box: LBN_DBLCLK
    void UserPressEnter();   // the focused push button, else the default one
    void UserPressEscape();  // Cancel
    void UserClose();        // the close box: Cancel
    void UserLButtonUp(POINT client);

    // For the runner.
    const DialogTemplate* Template() const { return m_template ? &*m_template : nullptr; }
    std::vector<ControlState>& Controls() { return m_controls; }
    // Places the controls and sizes the client area from the font's base
    // units (average character width, height) in pixels.
    void LayOut(int baseUnitX, int baseUnitY);
    SIZE ClientSize() const { return m_clientSize; }
    // The base units of the last layout (after the dialog's adjustment).
    SIZE BaseUnits() const { return m_baseUnits; }
    // OnInitDialog, then the focus: on the first tab stop when it returns
    // TRUE.
    void InitDialog();
    void SetView(DialogView* view) { m_view = view; }
    bool Ended() const { return m_bEnded; }
    int Result() const { return m_nResult; }
    FrameWnd* ParentFrame() const { return m_pParentWnd; }
    CDialog* ParentDialog() const { return m_pParentDlg; }
    void SetBackgroundColor(COLORREF cr) { m_crBackground = cr; }
    COLORREF GetBackgroundColor() const { return m_crBackground; }
    // The toolkit's own object for this dialog while it runs (a child
    // dialog's owner); null otherwise.
    void* m_pNative = nullptr;

    const platform::module::Module* m_pModule = nullptr;  // null: the resource module

protected:
    // The base units the dialog is laid out with, given the font's; a
    // dialog whose drawing must keep the template's proportions changes
    // them here.
    virtual SIZE AdjustBaseUnits(SIZE font) const { return font; }
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    // A control's notification; the default runs IDOK and IDCANCEL clicks
    // and the handler table.
    virtual BOOL OnCommand(int nID, UINT nCode);
    // Trackbar moves (every notification code).
    virtual void OnHScroll(UINT nSBCode, UINT nPos, int nCtlID);
    // List view notifications; *pResult is the notification's result.
    virtual BOOL OnNotify(int nID, int nCode, LRESULT* pResult);
    virtual void OnLButtonUp(UINT nFlags, POINT point);

    // The message map of a dialog: a handler for a control's notification.
    void OnControl(int nID, UINT nCode, std::function<void()> handler);
    void OnNotifyCode(int nID, int nCode, std::function<void(LRESULT*)> handler);

private:
    void MoveFocus(int index);
    void SendKillFocus(int index);
    void ListViewMouse(int nID, int index, int nCode);

    UINT m_nIDTemplate;
    FrameWnd* m_pParentWnd = nullptr;
    CDialog* m_pParentDlg = nullptr;
    std::optional<DialogTemplate> m_template;
    std::vector<ControlState> m_controls;
    SIZE m_clientSize{0, 0};
    SIZE m_baseUnits{0, 0};
    int m_nFocus = -1;
    bool m_bEnded = false;
    int m_nResult = -1;
    DialogView* m_view = nullptr;
    std::map<std::pair<int, UINT>, std::function<void()>> m_handlers;
    std::map<std::pair<int, int>, std::function<void(LRESULT*)>> m_notifyHandlers;
};

}  // namespace platform::window
