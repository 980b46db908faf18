// The dialog model as a person uses it: focus and kill-focus, Enter and
// Escape, the validating transfer that stops at its first failure, and
// controls set by the code telling nobody.
#include <gtest/gtest.h>

#include <cstring>

#include "dialog_fakes.h"
#include "platform/window/dialog/data_exchange.h"
#include "platform/window/dialog/dialog_controls.h"

using namespace platform::window;
using namespace dialog_fakes;

namespace {

// Opens a small dialog from a template held in memory and lets a script act as the person while
// DoModal runs. TestDlg carries two numbers and a check box through DoDataExchange, at opening and
// again at OK, and logs the transfers, clicks, scrolls and lost focus that the tests compare. A
// ScriptedRunner must exist before DoModal is called, and the script works on the dialog between
// its initialisation and its end.
const char kTemplate[] =
    "dialog 500 \"Test\" 100 60\n"
    "font 8 \"MS Sans Serif\"\n"
    "ltext -1 \"&Number:\" 4 4 30 8\n"
    "edit 10 \"\" 40 4 30 12 border tabstop\n"
    "edit 11 \"\" 40 20 30 12 border tabstop\n"
    "updown 12 \"\" 70 20 10 12 autobuddy setbuddyint arrowkeys\n"
    "trackbar 13 \"\" 4 36 60 20 tabstop\n"
    "checkbox 14 \"&Check\" 4 50 40 8 tabstop\n"
    "defpushbutton 1 \"OK\" 80 4 18 10 tabstop\n"
    "pushbutton 2 \"Cancel\" 80 16 18 10 tabstop\n"
    "pushbutton 3 \"&Other\" 80 28 18 10 tabstop\n"
    "end\n";

// The entry's number has to match the 500 given to CDialog. Its size leaves out the zero byte that
// ends the literal, so the reader gets the text alone.
const platform::module::ResourceEntry kEntries[] = {
    {platform::module::ResType::Dialog, 500, "", reinterpret_cast<const std::uint8_t*>(kTemplate),
     sizeof kTemplate - 1},
};
const platform::module::Module kModule(kEntries);

class TestDlg : public CDialog {
public:
    TestDlg() : CDialog(500) {
        m_pModule = &kModule;
        OnControl(10, EN_KILLFOCUS, [this] { log.push_back("kill 10"); });
        OnControl(11, EN_KILLFOCUS, [this] { log.push_back("kill 11"); });
        OnControl(3, BN_CLICKED, [this] { log.push_back("other"); });
    }
    UINT m_nFirst = 0, m_nSecond = 0;
    BOOL m_bCheck = FALSE;
    CSliderCtrl m_slider;
    CSpinButtonCtrl m_spin;
    std::vector<std::string> log;

protected:
    BOOL OnInitDialog() override {
        // Must come first: it runs the writing transfer, whose DDX_Control calls tie m_slider and
        // m_spin to their controls. The ranges below need that tie.
        CDialog::OnInitDialog();
        m_slider.SetRange(5, 40);
        // Outside 5 to 40 on purpose: the slider must come to rest at 40.
        m_slider.SetPos(100);
        m_spin.SetRange(0, 100);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 13, m_slider);
        DDX_Control(pDX, 12, m_spin);
        // Each number is checked straight after its own transfer, because the check judges the
        // member just filled, and a failure puts the focus on the edit just read.
        DDX_Text(pDX, 10, m_nFirst);
        DDV_MinMaxUInt(pDX, m_nFirst, 3, 40);
        DDX_Text(pDX, 11, m_nSecond);
        DDV_MinMaxUInt(pDX, m_nSecond, 0, 100);
        DDX_Check(pDX, 14, m_bCheck);
        // Reached after a failure too: the failure is noted in pDX and does not leave the
        // function, and the later steps then pass without effect. Three presses of OK, two of them
        // refused, thus log "read all" three times.
        log.push_back(pDX->m_bSaveAndValidate ? "read all" : "wrote all");
    }
    void OnHScroll(UINT code, UINT pos, int id) override {
        log.push_back("scroll " + std::to_string(id) + " " + std::to_string(code) + " " +
                      std::to_string(pos));
    }
};

}  // namespace

TEST(Dialog, OpensWithValuesAndFocusOnTheFirstTabStop) {
    ScriptedRunner runner;
    TestDlg dlg;
    dlg.m_nFirst = 12;
    dlg.m_bCheck = 7;  // not a check state: written as unchecked
    runner.script = [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(10), "12");
        EXPECT_EQ(d.IsDlgButtonChecked(14), BST_UNCHECKED);
        EXPECT_EQ(d.GetFocusID(), 10);
        EXPECT_EQ(dlg.m_slider.GetPos(), 40);  // clamped into its range
        // Placed from dialog units: x * 6 / 4, y * 13 / 8.
        EXPECT_EQ(d.Item(11)->rect.left, 60);
        // 20 * 13 / 8 is 32.5, which rounds up to 33.
        EXPECT_EQ(d.Item(11)->rect.top, 33);
        EXPECT_EQ(d.ClientSize().cx, 150);
        d.UserPressEscape();
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Cancel reads nothing back, so the 7 was already turned into FALSE in the member itself when
    // the dialog opened.
    EXPECT_EQ(dlg.m_bCheck, FALSE);
}

TEST(Dialog, LeavingAnEditTellsTheDialogOnlyWhenTheFocusMoves) {
    ScriptedRunner runner;
    TestDlg dlg;
    runner.script = [&](CDialog& d) {
        // The focus is here from the start, so nothing is logged, and the same goes for the second
        // move to 11 below.
        d.UserFocus(10);
        d.UserFocus(11);
        d.UserFocus(11);
        d.UserClick(3);      // the mouse takes the focus to the button first
        d.UserPressEnter();  // the focused button, not the default one
        d.UserPressEscape();
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const std::vector<std::string> want{"wrote all", "kill 10", "kill 11", "other", "other"};
    EXPECT_EQ(dlg.log, want);
}

TEST(Dialog, ValidationStopsAtTheFirstFailureWithTheFocusOnIt) {
    FakeMessageBoxes boxes;
    ScriptedRunner runner;
    TestDlg dlg;
    dlg.m_nFirst = 12;
    dlg.m_nSecond = 5;
    runner.script = [&](CDialog& d) {
        // Both edits are now wrong, 2 being below 3 and "abc" no number, yet only the first may
        // bring up a box.
        d.UserType(10, "2");
        d.UserType(11, "abc");
        d.UserFocus(11);
        d.UserPressEnter();  // the default button: OK
        ASSERT_FALSE(d.Ended());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Please enter an integer between 3 and 40.");
        EXPECT_EQ(boxes.shown[0].caption, "purrl");
        EXPECT_EQ(boxes.shown[0].type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(d.GetFocusID(), 10);
        EXPECT_EQ(d.Item(10)->selStart, 0);
        // The whole of the one-character text is selected, so that typing replaces it.
        EXPECT_EQ(d.Item(10)->selEnd, 1);
        // With 4 in range the transfer gets as far as edit 11 and meets "abc" there.
        d.UserType(10, "4");
        d.UserPressEnter();
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].text, "Please enter a positive integer.");
        EXPECT_EQ(d.GetFocusID(), 11);
        d.UserType(11, " 7 ");
        // Leaves the focus on the check box. Enter then presses the default button and does not
        // toggle the box, which stays checked.
        d.UserClick(14);
        d.UserPressEnter();
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nFirst, 4u);
    EXPECT_EQ(dlg.m_nSecond, 7u);
    EXPECT_EQ(dlg.m_bCheck, TRUE);
    // The failed transfers stopped before the check box.
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "read all"), 3);
}

TEST(Dialog, ControlsSetByTheCodeTellNobodyButTheToolkit) {
    ScriptedRunner runner;
    TestDlg dlg;
    runner.script = [&](CDialog& d) {
        // Drops the "wrote all" of the opening, so that the log compared at the end holds only
        // what the script caused.
        dlg.log.clear();
        runner.view.changes.clear();
        dlg.m_slider.SetPos(20);
        // Clamped to 100. The buddy is edit 11 because autobuddy takes the control that stands
        // just before the up-down in the template.
        dlg.m_spin.SetPos(300);
        EXPECT_EQ(d.GetDlgItemText(11), "100");  // the buddy shows the clamped position
        EXPECT_TRUE(dlg.log.empty());
        EXPECT_FALSE(runner.view.changes.empty());
        // Asks for 0 but stops at the range's lower end, and the handler hears the clamped 5.
        d.UserMoveTrackbar(13, 0, TB_PAGEUP);
        EXPECT_EQ(dlg.m_slider.GetPos(), 5);
        d.UserType(11, "41");
        d.UserStepUpDown(12, +1);  // steps from what was typed
        EXPECT_EQ(d.GetDlgItemText(11), "42");
        d.UserType(11, "100");
        // Already at the upper end: the step stays at 100 and does not wrap to 0.
        d.UserStepUpDown(12, +1);
        EXPECT_EQ(d.GetDlgItemText(11), "100");
        d.UserClose();
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // No "kill 10" appears either: typing, stepping and moving the trackbar by these calls leave
    // the focus where it was.
    EXPECT_EQ(dlg.log, std::vector<std::string>{"scroll 13 2 5"});
}

TEST(Dialog, WithoutTemplateOrRunnerItCannotOpen) {
    TestDlg dlg;
    // The template can be found here, so the missing runner alone gives the -1.
    EXPECT_EQ(dlg.DoModal(), -1);  // no runner
    ScriptedRunner runner;
    CDialog missing(4242);
    missing.m_pModule = &kModule;
    EXPECT_EQ(missing.DoModal(), -1);
    // The missing template is noticed before the runner is called.
    EXPECT_EQ(runner.runs, 0);
}
