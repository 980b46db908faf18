// The Settings dialog as a person uses it: trackbars and number boxes in
// step, the size driving the travel distance, leaving a box, Enter against a
// mouse click on OK, "Set default", and stored values out of range.
#include "dialogs/settings_dlg.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "dialog_fakes.h"
#include "engine/factor_tenths.h"
#include "platform/module/module.h"
#include "res/resource_ids.h"

using namespace platform::window;
using namespace dialog_fakes;

namespace {

// Each test sets the dialog's members as the caller would, lets a script act on the open dialog
// through Run, then checks what came back in the members. The scripted runner stands in for the
// person and the fake message boxes record warnings instead of showing them. One dialog object
// serves all the runs in a test, so values accepted by OK in one run are the opening values of the
// next.
class SettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetResourceModule(platform::module::GetModuleHandleA(nullptr));
        // The cat's defaults.
        dlg.m_nTravelDistance = 12;
        // Frequency 120, distance 12, delay 10 and factor 1.0 are also what "Set default" is
        // expected to restore, so a test of the reset has to move away from them first.
        dlg.m_nUpdateFrequency = 120;
        dlg.m_nExtraDelay = 10;
        dlg.m_fFactor = 1.0f;
        dlg.m_bBackgroundImage = TRUE;
        dlg.m_bOutlineCat = FALSE;
        dlg.m_bKeepOnTop = FALSE;
    }

    // Runs the dialog with the script acting as the person.
    INT_PTR Run(std::function<void(CDialog&)> script) {
        // DoModal calls the script while the dialog is open. A script that returns without closing
        // the dialog makes the run end as IDCANCEL, so tests that only look at the controls need
        // no closing step.
        runner.script = std::move(script);
        return dlg.DoModal();
    }

    // The position comes from the control's recorded state and the text from the box, so a test
    // can tell whether the two are in step.
    static int Pos(CDialog& d, int id) { return d.Item(id)->pos; }
    static std::string Text(CDialog& d, int id) { return d.GetDlgItemText(id); }

    // The fakes are declared before the dialog, so they exist before it is built and outlive it.
    ScriptedRunner runner;
    FakeMessageBoxes boxes;
    CSettingsDlg dlg;
};

TEST_F(SettingsDlgTest, OpensWithTheValuesAndTheTrackbarsSetUp) {
    dlg.m_nTravelDistance = 18;
    dlg.m_nUpdateFrequency = 250;
    dlg.m_nExtraDelay = 33;
    // The size trackbar counts in tenths: a factor of 1.5 is position 15 and reads "1 : 1.5".
    dlg.m_fFactor = FactorFromTenths(15);
    dlg.m_bOutlineCat = TRUE;
    Run([&](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_DIST_EDIT), "18");
        EXPECT_EQ(Text(d, IDC_FREQ_EDIT), "250");
        EXPECT_EQ(Text(d, IDC_EXTRA_EDIT), "33");
        EXPECT_EQ(Text(d, IDC_SIZE_LABEL), "1 : 1.5");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_BACKGROUND_IMAGE), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_OUTLINE_CAT), BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_KEEP_ON_TOP), BST_UNCHECKED);

        struct Bar {
            int id, min, max, tic, pos;
        };
        // Each row gives the range, tick spacing and opening position. The distance trackbar
        // starts at 5, although OK accepts distances from 3.
        for (const Bar& b :
             {Bar{IDC_FREQ_SLIDER, 10, 1000, 100, 250}, Bar{IDC_DIST_SLIDER, 5, 40, 5, 18},
              Bar{IDC_SIZE_SLIDER, 10, 30, 5, 15}}) {
            const ControlState* c = d.Item(b.id);
            EXPECT_EQ(c->rangeMin, b.min) << b.id;
            EXPECT_EQ(c->rangeMax, b.max) << b.id;
            EXPECT_EQ(c->ticFreq, b.tic) << b.id;
            EXPECT_EQ(c->pos, b.pos) << b.id;
        }
        // Arrow keys and page steps both move the size by half a unit, for example from 1.0 to
        // 1.5. Dragging can still reach the tenths in between.
        EXPECT_EQ(d.Item(IDC_SIZE_SLIDER)->lineSize, 5);
        EXPECT_EQ(d.Item(IDC_SIZE_SLIDER)->pageSize, 5);
        // The first tab stop has the focus.
        EXPECT_EQ(d.GetFocusID(), IDC_FREQ_SLIDER);
        // Up-down: 0 at the bottom, 100 at the top, stepping from the box.
        d.UserStepUpDown(IDC_EXTRA_SPIN, 1);
        EXPECT_EQ(Text(d, IDC_EXTRA_EDIT), "34");
        // The new text replaces the 34, and the next step up would give 101, so the box has to
        // stay at 100.
        d.UserType(IDC_EXTRA_EDIT, "100");
        d.UserStepUpDown(IDC_EXTRA_SPIN, 1);
        EXPECT_EQ(Text(d, IDC_EXTRA_EDIT), "100");
    });
}

// Most tenths have no exact float, so a careless conversion could drop one step on each opening
// and OK. All 21 positions go through the whole round trip.
TEST_F(SettingsDlgTest, EveryTenthOfTheSizeSurvivesOpeningAndOk) {
    for (UINT tenths = 10; tenths <= 30; ++tenths) {
        SCOPED_TRACE(tenths);
        dlg.m_fFactor = FactorFromTenths(tenths);
        // Built from integers so that the expected text does not depend on float formatting: 13
        // gives 13 / 10 = 1 and 13 % 10 = 3, hence "1 : 1.3".
        const std::string label =
            "1 : " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
        ASSERT_EQ(Run([&](CDialog& d) {
                      EXPECT_EQ(Pos(d, IDC_SIZE_SLIDER), static_cast<int>(tenths));
                      EXPECT_EQ(Text(d, IDC_SIZE_LABEL), label);
                      d.UserPressEnter();
                  }),
                  IDOK);
        // Exact equality is intended: the factor handed back must be the very float that
        // FactorFromTenths makes, not merely one close to it.
        EXPECT_EQ(dlg.m_fFactor, FactorFromTenths(tenths));
        EXPECT_EQ(TenthsFromFactor(dlg.m_fFactor), tenths);
    }
}

// Stored values are outside input: each opens with its trackbar at the
// nearer end and the box (or label) showing the value itself.
TEST_F(SettingsDlgTest, StoredValuesOutOfRangeOpenAtTheNearerEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float factor;
        // Also the number of tenths that OK is expected to hand back, since OK takes the size from
        // the trackbar and not from the label.
        int sizePos;
        // Null where the text is not checked.
        const char* label;
        float factorAfterOk;
    };
    // 0.5 is 5 tenths, below the range, so the trackbar opens at 10 and OK hands back 1.0 although
    // the label said 0.5. Not-a-number has no nearer end and goes to the low one. Within the range
    // the factor is rounded to the nearest tenth: 1.44 gives 14 and 1.45 gives 15.
    for (const Case& c : {Case{0.5f, 10, "1 : 0.5", 1.0f}, Case{7.0f, 30, "1 : 7.0", 3.0f},
                          Case{-2.0f, 10, "1 : -2.0", 1.0f}, Case{1e30f, 30, nullptr, 3.0f},
                          Case{inf, 30, "1 : inf", 3.0f}, Case{nan, 10, nullptr, 1.0f},
                          Case{1.44f, 14, "1 : 1.4", 1.4f}, Case{1.45f, 15, nullptr, 1.5f}}) {
        SCOPED_TRACE(c.factor);
        dlg.m_fFactor = c.factor;
        ASSERT_EQ(Run([&](CDialog& d) {
                      EXPECT_EQ(Pos(d, IDC_SIZE_SLIDER), c.sizePos);
                      if (c.label) {
                          EXPECT_EQ(Text(d, IDC_SIZE_LABEL), c.label);
                      }
                      d.UserPressEnter();
                  }),
                  IDOK);
        EXPECT_EQ(dlg.m_fFactor, FactorFromTenths(static_cast<UINT>(c.sizePos)));
        // Compares with the decimal written in the table, so this one allows for float rounding;
        // the line above has already checked the exact value.
        EXPECT_FLOAT_EQ(dlg.m_fFactor, c.factorAfterOk);
    }
}

TEST_F(SettingsDlgTest, StoredNumbersOutOfRangeShowThemselvesBesideAClampedTrackbar) {
    struct Case {
        UINT distance, frequency;
        const char *distText, *freqText;
        int distPos, freqPos;
    };
    // Stored numbers are clamped as unsigned: 0x80000000 opens at the top end, 40. The same number
    // typed into a box and left there counts as negative and goes to the bottom end instead.
    for (const Case& c : {Case{3, 0, "3", "0", 5, 10},
                          Case{0xFFFFFFFFu, 0xFFFFFFFFu, "4294967295", "4294967295", 40, 1000},
                          Case{41, 5000, "41", "5000", 40, 1000},
                          Case{0x80000000u, 9, "2147483648", "9", 40, 10}}) {
        SCOPED_TRACE(c.distText);
        dlg.m_nTravelDistance = c.distance;
        dlg.m_nUpdateFrequency = c.frequency;
        Run([&](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_DIST_EDIT), c.distText);
            EXPECT_EQ(Text(d, IDC_FREQ_EDIT), c.freqText);
            EXPECT_EQ(Pos(d, IDC_DIST_SLIDER), c.distPos);
            EXPECT_EQ(Pos(d, IDC_FREQ_SLIDER), c.freqPos);
        });
    }
}

// OK reads the distance from its box, where 3 is the lowest valid value. The trackbar stands at 5
// meanwhile, and taking its position would change a setting the person never touched.
TEST_F(SettingsDlgTest, AStoredDistanceOfThreeIsValidAsItStands) {
    dlg.m_nTravelDistance = 3;
    EXPECT_EQ(Run([](CDialog& d) { d.UserPressEnter(); }), IDOK);
    EXPECT_EQ(dlg.m_nTravelDistance, 3u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SettingsDlgTest, StoredFlagsOtherThanZeroOneTwoOpenUnchecked) {
    // The stored number acts as a button state: 0, 1 and 2 are unchecked, checked and
    // indeterminate, and other numbers leave the box unchecked.
    dlg.m_bBackgroundImage = 5;
    dlg.m_bOutlineCat = 2;
    dlg.m_bKeepOnTop = -1;
    ASSERT_EQ(Run([](CDialog& d) {
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_BACKGROUND_IMAGE), BST_UNCHECKED);
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_OUTLINE_CAT), BST_INDETERMINATE);
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_KEEP_ON_TOP), BST_UNCHECKED);
                  d.UserPressEnter();
              }),
              IDOK);
    // OK writes the state of the check box, so the stored 5 and -1 come back as plain FALSE.
    EXPECT_EQ(dlg.m_bBackgroundImage, FALSE);
    EXPECT_EQ(dlg.m_bKeepOnTop, FALSE);
}

TEST_F(SettingsDlgTest, TrackbarsWriteTheirBoxes) {
    ASSERT_EQ(Run([](CDialog& d) {
                  // Dragging, paging and the end of a movement arrive with different notification
                  // codes, and the box has to follow each of them.
                  d.UserMoveTrackbar(IDC_FREQ_SLIDER, 530, TB_THUMBTRACK);
                  EXPECT_EQ(Text(d, IDC_FREQ_EDIT), "530");
                  d.UserMoveTrackbar(IDC_FREQ_SLIDER, 630, TB_PAGEDOWN);
                  EXPECT_EQ(Text(d, IDC_FREQ_EDIT), "630");
                  d.UserMoveTrackbar(IDC_DIST_SLIDER, 33, TB_ENDTRACK);
                  EXPECT_EQ(Text(d, IDC_DIST_EDIT), "33");
                  d.UserPressEnter();
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nUpdateFrequency, 630u);
    EXPECT_EQ(dlg.m_nTravelDistance, 33u);
}

// The distance is 12 times the factor with the fraction dropped: position 13 gives 12 * 13 / 10 =
// 15.6, so 15. The largest size gives 36, which still fits the distance trackbar's top of 40.
TEST_F(SettingsDlgTest, TheSizeSetsTheTravelDistanceInProportion) {
    struct Case {
        int pos, distance;
        const char* label;
    };
    for (const Case& c :
         {Case{10, 12, "1 : 1.0"}, Case{13, 15, "1 : 1.3"}, Case{15, 18, "1 : 1.5"},
          Case{20, 24, "1 : 2.0"}, Case{25, 30, "1 : 2.5"}, Case{30, 36, "1 : 3.0"}}) {
        SCOPED_TRACE(c.pos);
        ASSERT_EQ(Run([&](CDialog& d) {
                      // Replaces a distance typed before.
                      d.UserType(IDC_DIST_EDIT, "7");
                      // Moving to position 10 in the first case does not change the size, yet the
                      // typed 7 must still give way to 12: the notification counts, not the
                      // difference.
                      d.UserMoveTrackbar(IDC_SIZE_SLIDER, c.pos, TB_LINEDOWN);
                      EXPECT_EQ(Text(d, IDC_SIZE_LABEL), c.label);
                      EXPECT_EQ(Pos(d, IDC_DIST_SLIDER), c.distance);
                      EXPECT_EQ(Text(d, IDC_DIST_EDIT), std::to_string(c.distance));
                      d.UserPressEnter();
                  }),
                  IDOK);
        EXPECT_EQ(dlg.m_nTravelDistance, static_cast<UINT>(c.distance));
        EXPECT_EQ(dlg.m_fFactor, FactorFromTenths(static_cast<UINT>(c.pos)));
    }
}

TEST_F(SettingsDlgTest, TheSizeLabelIgnoresTheLocale) {
    // Copied into a string because later setlocale calls may overwrite the text the pointer refers
    // to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* decimalComma = nullptr;
    // The same locale goes by different names on different systems. A failed setlocale changes
    // nothing, so the loop can go on to the next name and stop at the first that works.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            decimalComma = name;
            break;
        }
    // Every attempt has failed here, so the locale is still the old one and there is nothing to
    // restore before skipping.
    if (!decimalComma) GTEST_SKIP() << "no locale with a decimal comma installed";
    dlg.m_fFactor = 1.4f;
    Run([](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_SIZE_LABEL), "1 : 1.4");
        d.UserMoveTrackbar(IDC_SIZE_SLIDER, 25);
        EXPECT_EQ(Text(d, IDC_SIZE_LABEL), "1 : 2.5");
    });
    // The locale belongs to the whole process and would otherwise leak into later tests. The
    // checks above are EXPECTs, which do not return early, so this line is reached.
    std::setlocale(LC_ALL, before.c_str());
}

// Leaving a box reads it as GetDlgItemInt does and shows where the trackbar
// went.
TEST_F(SettingsDlgTest, LeavingANumberBoxClampsItThroughItsTrackbar) {
    struct Case {
        int edit;
        std::string typed;
        const char* shown;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 250x" gives 250. Text that yields no number counts as 0, which the trackbar raises to 10.
    // The result becomes a signed position: 2147483647 goes to the top end, while 2147483648 turns
    // negative and goes to the bottom.
    const Case cases[] = {
        {IDC_FREQ_EDIT, "5", "10"},
        {IDC_FREQ_EDIT, "", "10"},
        {IDC_FREQ_EDIT, "abc", "10"},
        {IDC_FREQ_EDIT, "2000", "1000"},
        {IDC_FREQ_EDIT, "  250x", "250"},
        {IDC_FREQ_EDIT, "\t300", "300"},
        {IDC_FREQ_EDIT, "+500", "10"},
        {IDC_FREQ_EDIT, "-500", "10"},
        {IDC_FREQ_EDIT, "2147483647", "1000"},
        {IDC_FREQ_EDIT, "2147483648", "10"},  // a negative position
        {IDC_FREQ_EDIT, "4294967295", "10"},
        {IDC_FREQ_EDIT, "4294967296", "10"},  // beyond 32 bits reads as 0
        {IDC_FREQ_EDIT, "99999999999999999999999999999999999999999", "10"},
        {IDC_FREQ_EDIT, "\xC3\xA9\x35\x30\x30", "10"},  // a non-ASCII letter, then 500
        {IDC_FREQ_EDIT, "\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90", "10"},  // full-width digits
        {IDC_FREQ_EDIT, "500\xC3\xA9", "500"},
        {IDC_FREQ_EDIT, std::string(5000, '7'), "10"},
        {IDC_DIST_EDIT, "3", "5"},
        {IDC_DIST_EDIT, "41", "40"},
        {IDC_DIST_EDIT, "17", "17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 40));
        Run([&](CDialog& d) {
            d.UserFocus(c.edit);
            d.UserType(c.edit, c.typed);
            // Only the loss of focus starts the clamping; typing alone leaves the text as it is.
            d.UserFocus(IDC_EXTRA_EDIT);  // tab on
            EXPECT_EQ(Text(d, c.edit), c.shown);
            const int slider = c.edit == IDC_FREQ_EDIT ? IDC_FREQ_SLIDER : IDC_DIST_SLIDER;
            // The box shows the trackbar's position after clamping, so both must give the same
            // number.
            EXPECT_EQ(std::to_string(Pos(d, slider)), c.shown);
        });
    }
    // Leaving a box corrects the number silently; warnings belong to OK.
    EXPECT_TRUE(boxes.shown.empty());
}

// The distance 4 lies between the two lower limits, 3 for OK and 5 for the trackbar. Enter does
// not leave the box, so 4 is read as typed and accepted. A click on OK takes the focus away first,
// which sends the 4 through the trackbar and makes it 5.
TEST_F(SettingsDlgTest, EnterKeepsTheFocusInTheBoxWhileAClickOnOkMovesItFirst) {
    ASSERT_EQ(Run([](CDialog& d) {
                  d.UserFocus(IDC_DIST_EDIT);
                  d.UserType(IDC_DIST_EDIT, "4");
                  d.UserPressEnter();
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nTravelDistance, 4u);

    ASSERT_EQ(Run([](CDialog& d) {
                  d.UserFocus(IDC_DIST_EDIT);
                  d.UserType(IDC_DIST_EDIT, "4");
                  d.UserClick(IDOK);
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nTravelDistance, 5u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SettingsDlgTest, ARangeFailureWarnsAndPutsTheFocusBackWithTheTextSelected) {
    Run([&](CDialog& d) {
        d.UserFocus(IDC_DIST_EDIT);
        d.UserType(IDC_DIST_EDIT, "2");
        d.UserPressEnter();
        // A failed check must keep the dialog open so that the number can be corrected.
        EXPECT_FALSE(d.Ended());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, "purrl");
        EXPECT_EQ(boxes.shown[0].text, "Please enter an integer between 3 and 40.");
        EXPECT_EQ(boxes.shown[0].type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(d.GetFocusID(), IDC_DIST_EDIT);
        // The selection covers the whole text, here the single character "2", so the next key
        // typed replaces it.
        EXPECT_EQ(d.Item(IDC_DIST_EDIT)->selStart, 0);
        EXPECT_EQ(d.Item(IDC_DIST_EDIT)->selEnd, 1);
        EXPECT_EQ(Text(d, IDC_DIST_EDIT), "2");

        // Typing 20000 for the frequency: Enter warns, tabbing out shows 1000.
        d.UserType(IDC_DIST_EDIT, "12");
        d.UserFocus(IDC_FREQ_EDIT);
        d.UserType(IDC_FREQ_EDIT, "20000");
        d.UserPressEnter();
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].text, "Please enter an integer between 10 and 1000.");
        EXPECT_EQ(d.GetFocusID(), IDC_FREQ_EDIT);
        // Leaving the frequency box sends 20000 through the trackbar and puts 1000 in its place,
        // which is why the next Enter succeeds.
        d.UserFocus(IDC_DIST_EDIT);
        EXPECT_EQ(Text(d, IDC_FREQ_EDIT), "1000");
        d.UserPressEnter();
    });
    EXPECT_EQ(dlg.m_nUpdateFrequency, 1000u);
}

// The distance is checked before the frequency, and the first failure ends the check, so one
// message appears even with several wrong boxes.
TEST_F(SettingsDlgTest, OnlyTheDistanceIsReportedWhenBothBoxesAreWrong) {
    dlg.m_nExtraDelay = 7;
    EXPECT_EQ(Run([&](CDialog& d) {
                  d.UserType(IDC_FREQ_EDIT, "20000");
                  d.UserType(IDC_DIST_EDIT, "x");
                  d.UserType(IDC_EXTRA_EDIT, "");
                  // The focus starts in the frequency box, so finding it in the distance box
                  // afterwards shows that the failed check moved it.
                  d.UserFocus(IDC_FREQ_EDIT);
                  d.UserPressEnter();
                  EXPECT_FALSE(d.Ended());
                  EXPECT_EQ(d.GetFocusID(), IDC_DIST_EDIT);
              }),
              IDCANCEL);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Please enter a positive integer.");
    // The caller ignores the values after Cancel; nothing was handed back.
    EXPECT_EQ(dlg.m_nExtraDelay, 7u);
}

// The validating reading of OK, through the extra-action box (0 to 100).
TEST_F(SettingsDlgTest, OkParsesEachBoxAsAnUnsignedNumber) {
    const std::string notANumber = "Please enter a positive integer.";
    const std::string outOfRange = "Please enter an integer between 0 and 100.";
    struct Case {
        std::string typed;
        std::string message;  // empty: accepted
        UINT value;
    };
    // Blanks around the number are allowed, other trailing characters are not. After 31 spaces the
    // digit is the 32nd character and is never seen, so the text counts as blank. After 30 spaces
    // the 5 is the last character read, so the 5000 letters behind it do no harm.
    const Case cases[] = {
        {"", notANumber, 0},
        {" \t ", notANumber, 0},
        {"0", "", 0},
        {"  \t42\t ", "", 42},
        {"+42", "", 42},
        {"-1", outOfRange, 0},
        {"-0", notANumber, 0},  // 0 counts only when it is written "0"
        {"4294967296", outOfRange, 0},
        {"99999999999999999999", outOfRange, 0},
        {"42a", notANumber, 0},
        {"4 2", notANumber, 0},
        {"\xC3\xA9", notANumber, 0},
        {"42\xC2\xA0", notANumber, 0},                // a no-break space is no blank
        {std::string(31, ' ') + "5", notANumber, 0},  // only 31 characters are read
        {std::string(30, ' ') + "5" + std::string(5000, 'x'), "", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 40));
        // The recorder is shared by all the cases, so it is emptied to let each one count its own
        // messages.
        boxes.shown.clear();
        // No case expects 77, so an accepted value cannot be mistaken for one left untouched.
        dlg.m_nExtraDelay = 77;
        const INT_PTR result = Run([&](CDialog& d) {
            d.UserType(IDC_EXTRA_EDIT, c.typed);
            d.UserFocus(IDC_EXTRA_EDIT);
            d.UserPressEnter();
            // A refused case leaves the dialog open when the script returns, so its result is not
            // compared below; only the message and the focus matter.
            if (!c.message.empty()) {
                EXPECT_FALSE(d.Ended());
                EXPECT_EQ(d.GetFocusID(), IDC_EXTRA_EDIT);
            }
        });
        if (c.message.empty()) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_EQ(dlg.m_nExtraDelay, c.value);
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, c.message);
        }
    }
}

TEST_F(SettingsDlgTest, TheSizeIsTakenFromItsTrackbarOnEveryPressOfOk) {
    // Below the range, so the trackbar opens at 10 and the first press of OK has a visible change
    // to make, from 0.5 to 1.0.
    dlg.m_fFactor = 0.5f;
    Run([&](CDialog& d) {
        d.UserType(IDC_FREQ_EDIT, "1");
        d.UserPressEnter();
        EXPECT_FALSE(d.Ended());
        // The first press took the size already, though it failed.
        EXPECT_EQ(dlg.m_fFactor, 1.0f);
        // The move also rewrites the distance: 12 * 22 / 10 = 26.4, so 26, which the second press
        // hands back.
        d.UserMoveTrackbar(IDC_SIZE_SLIDER, 22);
        d.UserType(IDC_FREQ_EDIT, "100");
        d.UserPressEnter();
        EXPECT_TRUE(d.Ended());
    });
    EXPECT_EQ(dlg.m_fFactor, FactorFromTenths(22));
    EXPECT_EQ(dlg.m_nTravelDistance, 26u);
}

// Frequency, size, distance and delay are all moved off their defaults first, and two switches are
// turned on, so the test can tell what was reset from what was left alone.
TEST_F(SettingsDlgTest, SetDefaultResetsTheMotionAndLeavesTheSwitches) {
    dlg.m_nExtraDelay = 50;
    ASSERT_EQ(Run([&](CDialog& d) {
                  d.UserMoveTrackbar(IDC_FREQ_SLIDER, 700);
                  d.UserMoveTrackbar(IDC_SIZE_SLIDER, 30);
                  d.UserClick(IDC_OUTLINE_CAT);
                  d.UserClick(IDC_KEEP_ON_TOP);
                  d.UserFocus(IDC_DIST_EDIT);
                  // Text that OK would refuse. "Set default" writes 12 over it without a message.
                  d.UserType(IDC_DIST_EDIT, "abc");
                  d.UserClick(IDC_SET_DEFAULT);
                  EXPECT_FALSE(d.Ended());
                  EXPECT_TRUE(boxes.shown.empty());
                  EXPECT_EQ(Pos(d, IDC_FREQ_SLIDER), 120);
                  EXPECT_EQ(Pos(d, IDC_DIST_SLIDER), 12);
                  EXPECT_EQ(Pos(d, IDC_SIZE_SLIDER), 10);
                  EXPECT_EQ(Text(d, IDC_FREQ_EDIT), "120");
                  EXPECT_EQ(Text(d, IDC_DIST_EDIT), "12");
                  EXPECT_EQ(Text(d, IDC_EXTRA_EDIT), "10");
                  EXPECT_EQ(Text(d, IDC_SIZE_LABEL), "1 : 1.0");
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_BACKGROUND_IMAGE), BST_CHECKED);
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_OUTLINE_CAT), BST_CHECKED);
                  EXPECT_EQ(d.IsDlgButtonChecked(IDC_KEEP_ON_TOP), BST_CHECKED);
                  // Nothing is handed back before OK.
                  EXPECT_EQ(dlg.m_nExtraDelay, 50u);
                  d.UserClick(IDOK);
              }),
              IDOK);
    EXPECT_EQ(dlg.m_nUpdateFrequency, 120u);
    EXPECT_EQ(dlg.m_nTravelDistance, 12u);
    EXPECT_EQ(dlg.m_nExtraDelay, 10u);
    EXPECT_EQ(dlg.m_fFactor, 1.0f);
    EXPECT_EQ(dlg.m_bBackgroundImage, TRUE);
    EXPECT_EQ(dlg.m_bOutlineCat, TRUE);
    EXPECT_EQ(dlg.m_bKeepOnTop, TRUE);
}

TEST_F(SettingsDlgTest, CancelHandsBackNothing) {
    // The plus sign turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the list needs a single one.
    for (auto close :
         {+[](CDialog& d) { d.UserClick(IDCANCEL); }, +[](CDialog& d) { d.UserPressEscape(); },
          +[](CDialog& d) { d.UserClose(); }}) {
        EXPECT_EQ(Run([&](CDialog& d) {
                      d.UserMoveTrackbar(IDC_FREQ_SLIDER, 900);
                      // This also moves the distance box to 30, so the unchanged 12 below shows
                      // that dependent changes are dropped too.
                      d.UserMoveTrackbar(IDC_SIZE_SLIDER, 25);
                      d.UserType(IDC_EXTRA_EDIT, "99");
                      d.UserClick(IDC_BACKGROUND_IMAGE);
                      close(d);
                  }),
                  IDCANCEL);
        // The members still hold the values from SetUp, and the next way of closing starts from
        // them again.
        EXPECT_EQ(dlg.m_nUpdateFrequency, 120u);
        EXPECT_EQ(dlg.m_nTravelDistance, 12u);
        EXPECT_EQ(dlg.m_nExtraDelay, 10u);
        EXPECT_EQ(dlg.m_fFactor, 1.0f);
        EXPECT_EQ(dlg.m_bBackgroundImage, TRUE);
    }
}

// The switches open as on, off, off, and each click toggles one, so both directions are covered.
TEST_F(SettingsDlgTest, OkHandsBackTheSwitchesAsChecked) {
    ASSERT_EQ(Run([](CDialog& d) {
                  d.UserClick(IDC_BACKGROUND_IMAGE);
                  d.UserClick(IDC_OUTLINE_CAT);
                  d.UserClick(IDC_KEEP_ON_TOP);
                  d.UserPressEnter();
              }),
              IDOK);
    EXPECT_EQ(dlg.m_bBackgroundImage, FALSE);
    EXPECT_EQ(dlg.m_bOutlineCat, TRUE);
    EXPECT_EQ(dlg.m_bKeepOnTop, TRUE);
}

// Uses TEST without the fixture because the fixture would supply a runner. The resource module is
// still set, so that the missing runner is what makes DoModal fail. The result -1 differs from
// both IDOK and IDCANCEL, so a caller can tell a dialog that never opened from one that was
// cancelled.
TEST(SettingsDlgNoRunner, CannotOpenWithoutARunner) {
    SetResourceModule(platform::module::GetModuleHandleA(nullptr));
    CSettingsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
}

}  // namespace
