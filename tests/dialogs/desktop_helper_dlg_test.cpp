// The desktop helper's dialog as a person uses it: it says whether GNOME
// Shell's extension is on and what to do, turns it on only at the click on
// "Turn On", and opens GNOME's Extensions app.
#include "dialogs/desktop_helper_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fakes.h"
#include "platform/module/module.h"
#include "res/resource_ids.h"

using namespace platform::window;
using namespace dialog_fakes;

namespace {

// The test sets the answers in advance, and the two counters record each request even when the
// answer is a refusal.
class FakeHelper : public NativeDesktopHelper {
public:
    HelperState State() override { return state; }
    bool TurnOn() override {
        ++turnedOn;
        // The state moves to On only on success, so State() gives the new answer afterwards; with
        // turns false it keeps its old value, which the refusal test relies on.
        if (turns) state = HelperState::On;
        return turns;
    }
    bool OpenManager() override {
        ++opened;
        return manager;
    }

    HelperState state = HelperState::Off;
    bool turns = true;
    bool manager = true;
    int turnedOn = 0;
    int opened = 0;
};

class DesktopHelperDlgTest : public ::testing::Test {
protected:
    void SetUp() override { SetResourceModule(platform::module::GetModuleHandleA(nullptr)); }
    void TearDown() override { SetResourceModule(nullptr); }

    // Builds a new dialog for each call, while helper and its counters last for the whole test.
    // Counts therefore add up over several runs, and a changed helper.state reaches the next
    // dialog.
    INT_PTR Run(const std::function<void(CDialog&)>& act) {
        CDesktopHelperDlg dlg(helper);
        runner.script = act;
        return dlg.DoModal();
    }

    FakeHelper helper;
    ScriptedRunner runner;
};

}  // namespace

TEST_F(DesktopHelperDlgTest, SaysWhatToDoAndOffersTurnOnOnlyWhereItHelps) {
    struct Case {
        HelperState state;
        const char* says;  // a part of the state's text
        bool turnOn;
    };
    // Off is the one state with turnOn true; in the other six a click could not help, so the
    // button has to be disabled.
    const std::vector<Case> cases = {
        {HelperState::On, "Minimise the window and the cat goes to the desktop", false},
        {HelperState::Off, "no log-out is needed", true},
        {HelperState::NextLogin, "GNOME Shell loads it at your next log-in. Log out and back in",
         false},
        {HelperState::Missing, "not installed", false},
        {HelperState::Broken, "could not start the helper", false},
        {HelperState::AllOff, "Extensions are switched off in GNOME", false},
        {HelperState::NoAnswer, "GNOME Shell does not answer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CDesktopHelperDlg::Describe(c.state));
        helper.state = c.state;
        EXPECT_EQ(Run([&](CDialog& d) {
                      // Looks for a fragment anywhere in the text, so the wording around it may
                      // change without failing the case.
                      EXPECT_NE(d.GetDlgItemText(IDC_HELPER_STATE).find(c.says), std::string::npos)
                          << d.GetDlgItemText(IDC_HELPER_STATE);
                      EXPECT_EQ(d.Item(IDC_HELPER_TURN_ON)->enabled, c.turnOn);
                      EXPECT_TRUE(d.Item(IDC_HELPER_EXTENSIONS)->enabled);
                      // The focus starts on OK, so the Enter below closes the dialog with IDOK and
                      // does not press "Turn On", even in the Off case where that button is
                      // enabled.
                      EXPECT_EQ(d.GetFocusID(), IDOK);
                      d.UserPressEnter();
                  }),
                  IDOK);
    }
    // Both counters cover all seven runs above, so a single stray call in any state fails here.
    EXPECT_EQ(helper.turnedOn, 0) << "opening the dialog and pressing Enter turns nothing on";
    EXPECT_EQ(helper.opened, 0);
}

TEST_F(DesktopHelperDlgTest, TurnsTheHelperOnAtTheClickAndSaysSo) {
    Run([&](CDialog& d) {
        EXPECT_EQ(helper.turnedOn, 0);
        d.UserClick(IDC_HELPER_TURN_ON);
        EXPECT_EQ(helper.turnedOn, 1);
        EXPECT_NE(d.GetDlgItemText(IDC_HELPER_STATE).find("The helper is on"), std::string::npos);
        EXPECT_FALSE(d.Item(IDC_HELPER_TURN_ON)->enabled) << "nothing more to turn on";
        EXPECT_FALSE(d.Ended()) << "the person reads the answer before closing";
        d.UserPressEscape();
    });
}

TEST_F(DesktopHelperDlgTest, SaysWhenGnomeRefusesOrHasNoExtensionsApp) {
    helper.turns = false;
    helper.manager = false;
    Run([&](CDialog& d) {
        d.UserClick(IDC_HELPER_TURN_ON);
        // rfind with position 0 can match only at the very start: 0 means the text begins with
        // this sentence, and a match further in would give npos.
        EXPECT_EQ(
            d.GetDlgItemText(IDC_HELPER_STATE).rfind("GNOME Shell did not turn the helper on.", 0),
            0u)
            << d.GetDlgItemText(IDC_HELPER_STATE);
        EXPECT_TRUE(d.Item(IDC_HELPER_TURN_ON)->enabled) << "it is still off: another try";
        // OpenManager counts the call before it returns false, so opened is 1 although no app came
        // up; the state text then has to name gnome-shell-extension-prefs.
        d.UserClick(IDC_HELPER_EXTENSIONS);
        EXPECT_EQ(helper.opened, 1);
        EXPECT_NE(d.GetDlgItemText(IDC_HELPER_STATE).find("gnome-shell-extension-prefs"),
                  std::string::npos);
        d.UserClose();
    });
}
