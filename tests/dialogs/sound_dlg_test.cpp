// The Sound dialog as a person uses it: choices in five boxes, previews that
// hang on "Test sound" alone, the application's sound switch held off while
// the dialog is open, browsing for a wave file, and stored values a dialog
// must survive.
#include "dialogs/sound_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fakes.h"
#include "platform/module/module.h"
#include "res/resource_ids.h"
#include "sound_start.h"

using namespace platform::window;
using namespace dialog_fakes;

namespace {

// The application as the dialog sees it: what was played, and with the
// switch in which state.
class FakeSoundHost : public CSoundHost {
public:
    // Stores the switch as it stands at the moment of the call. The dialog holds it off before and
    // after a preview, so this copy is the one place where a test can see that it was on while the
    // sound was requested.
    void PlayEventSound(int choice) override { played.push_back({choice, m_bSwitch}); }
    BOOL GetSoundSwitch() const override { return m_bSwitch; }
    void SetSoundSwitch(BOOL bOn) override { m_bSwitch = bOn; }

    struct Play {
        int choice;
        BOOL switchOn;
    };
    std::vector<Play> played;
    BOOL m_bSwitch = TRUE;
};

// The tests that loop over this array cover all five boxes; a box left out here would go unchecked
// there without any failure.
constexpr int kBoxes[] = {IDC_SOUND_CLEAN, IDC_SOUND_WAKEUP, IDC_SOUND_SLEEPLONG, IDC_SOUND_YAWN,
                          IDC_SOUND_SHIT};

class SoundDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetResourceModule(platform::module::GetModuleHandleA(nullptr));
        FillAsFirstRun(dlg);
    }

    // Unlike a dialog built for each run, dlg belongs to the fixture: what one run hands back is
    // still in its members at the next, so tests that loop set the members they depend on again.
    // The script runs inside DoModal, while the dialog is open.
    INT_PTR Run(std::function<void(CDialog&)> script) {
        runner.script = std::move(script);
        return dlg.DoModal();
    }

    // Gives the zero-based index of the chosen item, or -1 when nothing is chosen.
    static int Sel(CDialog& d, int id) { return d.Item(id)->curSel; }

    ScriptedRunner runner;
    FakeMessageBoxes boxes;
    FakeFileChooser files;
    FakeSoundHost host;
    // Declared after host because members are built in this order and dlg takes host in its
    // constructor; it is also destroyed first.
    CSoundDlg dlg{host};
};

TEST_F(SoundDlgTest, OpensWithTheItemsAndTheChoices) {
    // Only these three members differ from the first-run values. The 1, 0 and 2 expected below for
    // wake-up, long sleep and yawn come from FillAsFirstRun.
    dlg.m_nSoundClean = 4;
    dlg.m_nSoundShit = 3;
    dlg.m_bTestSound = FALSE;
    Run([&](CDialog& d) {
        const std::vector<std::string> items = {"No sound", "Miao 1", "Miao 2", "Miao 3",
                                                "User defined"};
        for (int id : kBoxes) EXPECT_EQ(d.Item(id)->items, items) << id;
        EXPECT_EQ(Sel(d, IDC_SOUND_CLEAN), 4);
        EXPECT_EQ(Sel(d, IDC_SOUND_WAKEUP), 1);
        EXPECT_EQ(Sel(d, IDC_SOUND_SLEEPLONG), 0);
        EXPECT_EQ(Sel(d, IDC_SOUND_YAWN), 2);
        EXPECT_EQ(Sel(d, IDC_SOUND_SHIT), 3);
        EXPECT_EQ(d.GetDlgItemText(IDC_SOUND_USER), "/home/user/purr.wav");
        EXPECT_EQ(d.Item(IDC_SOUND_USER)->limit, 255);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ENABLE_SOUND), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_TEST_SOUND), BST_UNCHECKED);
        EXPECT_EQ(d.GetFocusID(), IDC_SOUND_CLEAN);
    });
}

TEST_F(SoundDlgTest, OkHandsBackWhatThePersonChose) {
    ASSERT_EQ(Run([](CDialog& d) {
                  d.UserSelectItem(IDC_SOUND_CLEAN, 3);
                  d.UserSelectItem(IDC_SOUND_WAKEUP, 0);
                  d.UserSelectItem(IDC_SOUND_SLEEPLONG, 4);
                  d.UserSelectItem(IDC_SOUND_YAWN, 1);
                  d.UserSelectItem(IDC_SOUND_SHIT, 2);
                  d.UserFocus(IDC_SOUND_USER);
                  d.UserType(IDC_SOUND_USER, "/tmp/meow.wav");
                  // Both check boxes start checked, so one click clears each, and both members
                  // come back FALSE.
                  d.UserClick(IDC_ENABLE_SOUND);
                  d.UserClick(IDC_TEST_SOUND);
                  d.UserPressEnter();
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nSoundClean, 3);
    EXPECT_EQ(dlg.m_nSoundWakeup, 0);
    EXPECT_EQ(dlg.m_nSoundSleepLong, 4);
    EXPECT_EQ(dlg.m_nSoundYawn, 1);
    EXPECT_EQ(dlg.m_nSoundShit, 2);
    EXPECT_EQ(dlg.m_strSoundUser, "/tmp/meow.wav");
    EXPECT_EQ(dlg.m_bEnableSound, FALSE);
    EXPECT_EQ(dlg.m_bTestSound, FALSE);
}

TEST_F(SoundDlgTest, StoredChoicesOutsideTheListOpenEmptyAndComeBackAsNone) {
    // The list has five items, so 0 to 4 are valid. 5 is the first index past the end, 9 and -5
    // lie well outside, -1 already means no choice, and 4 is the last that must survive.
    dlg.m_nSoundClean = 9;
    dlg.m_nSoundWakeup = -5;
    dlg.m_nSoundSleepLong = 5;
    dlg.m_nSoundYawn = -1;
    dlg.m_nSoundShit = 4;
    ASSERT_EQ(Run([](CDialog& d) {
                  EXPECT_EQ(Sel(d, IDC_SOUND_CLEAN), -1);
                  EXPECT_EQ(Sel(d, IDC_SOUND_WAKEUP), -1);
                  EXPECT_EQ(Sel(d, IDC_SOUND_SLEEPLONG), -1);
                  EXPECT_EQ(Sel(d, IDC_SOUND_YAWN), -1);
                  EXPECT_EQ(Sel(d, IDC_SOUND_SHIT), 4);
                  d.UserPressEnter();
              }),
              IDOK);
    // OK reads the choice from the box and not from the old member: a stored 9 opened as an empty
    // box, so it comes back as -1.
    EXPECT_EQ(dlg.m_nSoundClean, -1);
    EXPECT_EQ(dlg.m_nSoundWakeup, -1);
    EXPECT_EQ(dlg.m_nSoundSleepLong, -1);
    EXPECT_EQ(dlg.m_nSoundYawn, -1);
    EXPECT_EQ(dlg.m_nSoundShit, 4);
}

// Runs four check box settings against five boxes, twenty dialogs in all. The expected result
// follows the test column alone; enable is varied only to show that it has no influence.
TEST_F(SoundDlgTest, APreviewHangsOnTestSoundAloneInEveryBox) {
    struct Case {
        BOOL test, enable;
        bool plays;
    };
    for (const Case& c : {Case{TRUE, FALSE, true}, Case{TRUE, TRUE, true}, Case{FALSE, TRUE, false},
                          Case{FALSE, FALSE, false}}) {
        SCOPED_TRACE(testing::Message() << "test " << c.test << " enable " << c.enable);
        for (int id : kBoxes) {
            SCOPED_TRACE(id);
            host.played.clear();
            dlg.m_bTestSound = c.test;
            dlg.m_bEnableSound = c.enable;
            // Every box starts at 0, so choosing item 2 is a real change in each run, whatever the
            // run before left in the members.
            dlg.m_nSoundClean = dlg.m_nSoundWakeup = dlg.m_nSoundSleepLong = dlg.m_nSoundYawn =
                dlg.m_nSoundShit = 0;
            Run([&](CDialog& d) {
                d.UserSelectItem(id, 2);
                EXPECT_FALSE(host.m_bSwitch) << "the switch is off again after a preview";
            });
            if (c.plays) {
                ASSERT_EQ(host.played.size(), 1u);
                EXPECT_EQ(host.played[0].choice, 2);
                // The switch was on during the call, yet the script found it off right after the
                // selection: the dialog turns it on just around the preview.
                EXPECT_TRUE(host.played[0].switchOn);
            } else {
                EXPECT_TRUE(host.played.empty());
            }
        }
    }
}

TEST_F(SoundDlgTest, ThePreviewFollowsTheTestBoxAsItIsNow) {
    dlg.m_bTestSound = FALSE;
    Run([&](CDialog& d) {
        // Goes by the check box on screen, not by the member set before opening. Choice 3 is
        // silent, the click turns previews on, 1, 0 and 4 reach the host, the second click turns
        // them off, and 2 is silent: three plays in all.
        d.UserSelectItem(IDC_SOUND_YAWN, 3);
        d.UserClick(IDC_TEST_SOUND);
        d.UserSelectItem(IDC_SOUND_YAWN, 1);
        d.UserSelectItem(IDC_SOUND_CLEAN, 0);  // "No sound": the host plays nothing for it
        d.UserSelectItem(IDC_SOUND_CLEAN, 4);
        d.UserClick(IDC_TEST_SOUND);
        d.UserSelectItem(IDC_SOUND_WAKEUP, 2);
    });
    ASSERT_EQ(host.played.size(), 3u);
    EXPECT_EQ(host.played[0].choice, 1);
    EXPECT_EQ(host.played[1].choice, 0);
    EXPECT_EQ(host.played[2].choice, 4);
}

// Closes the dialog by each route, starting with the switch on and then off. The off cases matter
// because a dialog that simply turned the switch on when closing would pass all the others.
TEST_F(SoundDlgTest, TheSoundSwitchIsHeldOffWhileOpenAndGivenBack) {
    struct Case {
        BOOL before;
        std::function<void(CDialog&)> close;
        INT_PTR result;
    };
    const Case cases[] = {
        {TRUE, [](CDialog& d) { d.UserClick(IDOK); }, IDOK},
        {TRUE, [](CDialog& d) { d.UserPressEnter(); }, IDOK},
        {TRUE, [](CDialog& d) { d.UserClick(IDCANCEL); }, IDCANCEL},
        {TRUE, [](CDialog& d) { d.UserPressEscape(); }, IDCANCEL},
        {TRUE, [](CDialog& d) { d.UserClose(); }, IDCANCEL},
        {FALSE, [](CDialog& d) { d.UserClick(IDOK); }, IDOK},
        {FALSE, [](CDialog& d) { d.UserPressEscape(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.before << " result " << c.result);
        host.m_bSwitch = c.before;
        // Whatever the "Enable sound" box says, the switch comes back as found:
        // the command applies the box after OK.
        dlg.m_bEnableSound = !c.before;
        EXPECT_EQ(Run([&](CDialog& d) {
                      EXPECT_FALSE(host.m_bSwitch);
                      // Makes the dialog work the switch once in mid-run, so the value given back
                      // at the end has to be the one found on opening, not one picked up around a
                      // preview.
                      d.UserSelectItem(IDC_SOUND_YAWN, 1);
                      EXPECT_FALSE(host.m_bSwitch);
                      c.close(d);
                  }),
                  c.result);
        EXPECT_EQ(host.m_bSwitch, c.before);
    }
}

TEST_F(SoundDlgTest, TheSwitchStaysUntouchedWhenTheDialogCannotOpen) {
    // With no runner, DoModal returns -1 without showing anything. SetDialogRunner hands back the
    // runner it replaces, which is put back at the end of the test.
    DialogRunner* previous = SetDialogRunner(nullptr);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(host.m_bSwitch);
    SetDialogRunner(previous);
}

TEST_F(SoundDlgTest, BrowseOpensTheWaveChooserAndFillsThePath) {
    // The path the fake chooser returns, as if the person had picked that file.
    files.answer = "/home/user/sounds/new.wav";
    ASSERT_EQ(Run([&](CDialog& d) {
                  d.UserClick(IDC_BROWSE);
                  EXPECT_EQ(files.opened, 1);
                  // The proposed file name begins with a space, while the pattern two lines below
                  // does not.
                  EXPECT_EQ(files.seenName, " *.wav");
                  EXPECT_EQ(files.seenFilter, "Wave Files (*.wav)");
                  EXPECT_EQ(files.seenPattern, "*.wav");
                  EXPECT_EQ(d.GetDlgItemText(IDC_SOUND_USER), "/home/user/sounds/new.wav");
                  // The boxes keep their choices.
                  EXPECT_EQ(Sel(d, IDC_SOUND_WAKEUP), 1);
                  EXPECT_EQ(Sel(d, IDC_SOUND_YAWN), 2);
                  // "User defined" previews the file the application holds.
                  d.UserSelectItem(IDC_SOUND_CLEAN, 4);
                  d.UserClick(IDOK);
              }),
              IDOK);
    ASSERT_EQ(host.played.size(), 1u);
    // The host receives only the number 4, never the path just browsed, so a preview made before
    // OK cannot use the new file through this call.
    EXPECT_EQ(host.played[0].choice, 4);
    EXPECT_EQ(dlg.m_strSoundUser, "/home/user/sounds/new.wav");
    EXPECT_EQ(dlg.m_nSoundClean, 4);
}

TEST_F(SoundDlgTest, BrowseThenCancelLeavesThePath) {
    // files.answer is left unset here, which stands for a chooser that was cancelled: the call is
    // counted, but the typed path stays.
    ASSERT_EQ(Run([&](CDialog& d) {
                  d.UserType(IDC_SOUND_USER, "/typed/before.wav");
                  d.UserClick(IDC_BROWSE);
                  EXPECT_EQ(files.opened, 1);
                  EXPECT_EQ(d.GetDlgItemText(IDC_SOUND_USER), "/typed/before.wav");
                  // The focus is on "Browse..." now: Enter would browse again.
                  d.UserPressEnter();
                  EXPECT_EQ(files.opened, 2);
                  // Clicks OK directly, because with the focus on "Browse..." Enter opened the
                  // chooser a second time and did not close the dialog.
                  d.UserClick(IDOK);
              }),
              IDOK);
    EXPECT_EQ(dlg.m_strSoundUser, "/typed/before.wav");
}

TEST_F(SoundDlgTest, APathLongerThan255CharactersBlocksOkUntilShortened) {
    // One slash and 299 letters make 300 characters, 45 over the limit.
    const std::string longPath = "/" + std::string(299, 'w');
    struct Case {
        bool stored;  // stored, or browsed
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.stored ? "stored" : "browsed");
        // The fixture's message boxes outlive each pass, so without this the second case would
        // find two entries where it expects one.
        boxes.shown.clear();
        host.m_bSwitch = TRUE;
        dlg.m_strSoundUser = c.stored ? longPath : "/short.wav";
        files.answer = longPath;
        ASSERT_EQ(Run([&](CDialog& d) {
                      if (!c.stored) d.UserClick(IDC_BROWSE);
                      // The box's limit of 255 does not cut text that the dialog puts there
                      // itself: all 300 characters appear, from the stored member as well as from
                      // the chooser. The length is therefore checked at OK.
                      EXPECT_EQ(d.GetDlgItemText(IDC_SOUND_USER), longPath);
                      d.UserSelectItem(IDC_SOUND_CLEAN, 3);
                      d.UserClick(IDOK);
                      EXPECT_FALSE(d.Ended());
                      // A failed ASSERT inside the script returns from the lambda only, not from
                      // the test; the outer ASSERT_EQ then judges what DoModal returned.
                      ASSERT_EQ(boxes.shown.size(), 1u);
                      EXPECT_EQ(boxes.shown[0].caption, "purrl");
                      EXPECT_EQ(boxes.shown[0].text, "Please enter no more than 255 characters.");
                      EXPECT_EQ(boxes.shown[0].type, MB_OK | MB_ICONEXCLAMATION);
                      EXPECT_EQ(d.GetFocusID(), IDC_SOUND_USER);
                      // The whole text is selected, from 0 to 300, so that typing replaces it.
                      EXPECT_EQ(d.Item(IDC_SOUND_USER)->selStart, 0);
                      EXPECT_EQ(d.Item(IDC_SOUND_USER)->selEnd, 300);
                      // Still open, so the cat's events stay silent.
                      EXPECT_FALSE(host.m_bSwitch);
                      // Exactly 255 characters, the slash and 254 letters, must be accepted: the
                      // limit is inclusive.
                      d.UserType(IDC_SOUND_USER, longPath.substr(0, 255));
                      d.UserClick(IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(dlg.m_strSoundUser, longPath.substr(0, 255));
        // The choice made before the refused OK is still there after the second one.
        EXPECT_EQ(dlg.m_nSoundClean, 3);
        EXPECT_TRUE(host.m_bSwitch);
    }
}

TEST_F(SoundDlgTest, CancelHandsBackNothing) {
    EXPECT_EQ(Run([](CDialog& d) {
                  d.UserSelectItem(IDC_SOUND_CLEAN, 4);
                  d.UserType(IDC_SOUND_USER, "/elsewhere.wav");
                  d.UserClick(IDC_ENABLE_SOUND);
                  d.UserPressEscape();
              }),
              IDCANCEL);
    // The members keep their first-run values, although all three controls had been changed on
    // screen before Escape.
    EXPECT_EQ(dlg.m_nSoundClean, 0);
    EXPECT_EQ(dlg.m_strSoundUser, "/home/user/purr.wav");
    EXPECT_EQ(dlg.m_bEnableSound, TRUE);
}

TEST_F(SoundDlgTest, PathsWithAnyCharactersPassThroughUnchanged) {
    // The accented letters are written as their two UTF-8 bytes. A hex escape runs on through
    // every following hex digit, so it matters that r and u come next; a letter from a to f there
    // would become part of the escape.
    const std::string path = "/home/us\xC3\xA9r/Mi\xC3\xA1u \t |*?.wav";
    dlg.m_strSoundUser = path;
    ASSERT_EQ(Run([](CDialog& d) { d.UserPressEnter(); }), IDOK);
    EXPECT_EQ(dlg.m_strSoundUser, path);
}

}  // namespace
