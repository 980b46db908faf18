// The program's dialogs on the real toolkit, offscreen: keys, clicks and
// mnemonics as a person uses them reach each dialog in the order the person
// makes them. What the dialogs make of those actions is the model tests'
// concern; here it is the way there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../dialogs/fake_color_app.h"
#include "../dialogs/sound_start.h"
#include "../files/temp_dir.h"
#include "../window/dialog/dialog_fakes.h"
#include "../window/qt/test_util.h"
#include "dialogs/about_dlg.h"
#include "dialogs/color_dlg.h"
#include "dialogs/settings_dlg.h"
#include "dialogs/sound_dlg.h"
#include "engine/cat.h"
#include "picture/background_dlg.h"
#include "picture/description.h"
#include "picture/directory_dlg.h"
#include "platform/gdi/gdi.h"
#include "platform/module/module.h"
#include "platform/window/icon.h"
#include "platform/window/qt/qt_dialog.h"
#include "res/resource_ids.h"

using namespace platform::window;
using window_test::Pump;

namespace {

// Plays the person once `dlg` is open. A dialog the person leaves open (a
// failed check returns early) fails the test and is closed, so that a fault
// never hangs the run.
INT_PTR RunAs(CDialog& dlg, std::function<void(QWidget*)> person) {
    // Must be arranged before DoModal, which does not return until the dialog has ended; the
    // person's actions run inside its event loop.
    window_test::WhenDialogOpens([&dlg, person](QWidget* w) {
        person(w);
        // Starts once the person's actions have returned. With `w` as the timer's context, Qt
        // drops the call if the window is destroyed before the two seconds are over.
        QTimer::singleShot(2000, w, [&dlg, w] {
            if (!w->isVisible() || dlg.Ended()) return;
            ADD_FAILURE() << "the dialog was left open";
            // Makes DoModal return a code that no test expects, so the caller's comparison of the
            // result fails as well.
            dlg.EndDialog(IDABORT);
        });
    });
    return dlg.DoModal();
}

// The widget showing control `id` of the running dialog: the runner makes
// one child of the dialog's window per control, in the template's order.
template <class T = QWidget>
T* Widget(CDialog& d, int id) {
    QWidget* window = DialogWidgetOf(d);
    if (!window) return nullptr;
    QList<QWidget*> children;
    // Another dialog opened over this one is also a direct child of the window; it is left out
    // because it is no control and would shift the positions.
    for (QWidget* c : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!c->isWindow()) children << c;
    // The position in Controls() is used as the position among the child widgets, which holds only
    // while both have the same length.
    EXPECT_EQ(static_cast<std::size_t>(children.size()), d.Controls().size());
    const int i = d.IndexOf(id);
    // Gives null for an unknown id and also for a widget of another class than the one asked for.
    return i >= 0 && i < children.size() ? qobject_cast<T*>(children[i]) : nullptr;
}

// Alt and a letter, as the window system delivers it.
void Mnemonic(QWidget* dialog, Qt::Key key) {
    // Sent to the window and not to a control, so that Qt itself has to find the label or button
    // that owns the letter.
    QTest::keyClick(dialog->windowHandle(), key, Qt::AltModifier);
}

// Looks up a file by the text of the first column and gives null when no row has exactly that
// name.
QTreeWidgetItem* Row(QTreeWidget* list, const QString& name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name) return list->topLevelItem(i);
    return nullptr;
}

// A double click as the window system delivers it: press, release, the
// second press, release.
void DoubleClick(QWidget* w, QPoint p) {
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

QPoint Centre(QTreeWidget* list, QTreeWidgetItem* item) {
    // The point is in the coordinates of the list's viewport, so clicks on it must go to
    // list->viewport() and not to the list itself.
    return list->visualItemRect(item).center();
}

QStringList Names(QTreeWidget* list) {
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    // Sorted, so that the comparisons do not depend on the order in which the list shows its rows.
    names.sort();
    return names;
}

// Where the slider's handle is drawn.
QPoint HandleCentre(QSlider* s) {
    // The slider's own way of filling this option is protected in Qt, so its state is copied by
    // hand. The style then works out the handle's rectangle as it does when it draws the slider.
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.tickPosition = s->tickPosition();
    opt.tickInterval = s->tickInterval();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.singleStep = s->singleStep();
    opt.pageStep = s->pageStep();
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s).center();
}

QColor Seen(QWidget* w, QPoint p) {
    // Renders the widget with its children into an image, so it works without a real screen; the
    // point is in the widget's own coordinates.
    return w->grab().toImage().pixelColor(p);
}

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// ---------------------------------------------------------------- Settings

class SettingsOnScreen : public ::testing::Test {
protected:
    // These values are also what the defaults button sets, which is why the test of that button
    // first changes them.
    SettingsOnScreen() {
        dlg.m_nTravelDistance = 12;
        dlg.m_nUpdateFrequency = 120;
        dlg.m_nExtraDelay = 10;
        dlg.m_fFactor = 1.0f;
        dlg.m_bBackgroundImage = TRUE;
    }
    dialog_fakes::FakeMessageBoxes boxes;
    CSettingsDlg dlg;
};

TEST_F(SettingsOnScreen, EnterKeepsTheTypedDistanceAndAClickOnOkClampsItFirst) {
    // Tabbed to the distance box, 4 typed over its text, Enter.
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        EXPECT_TRUE(Widget(dlg, IDC_FREQ_SLIDER)->hasFocus());
                        // The focus widget is asked for anew each time, since every Tab moves the
                        // focus on.
                        for (int i = 0; i < 3; ++i)
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                        auto* box = Widget<QLineEdit>(dlg, IDC_DIST_EDIT);
                        ASSERT_TRUE(box->hasFocus());
                        // Tabbing into the box selects its text, so the typed 4 replaces the 12
                        // instead of joining it.
                        EXPECT_EQ(box->selectedText(), "12");
                        QTest::keyClicks(box, "4");
                        // Enter ends the dialog while the box still has the focus. The clamping
                        // comes with the loss of focus, so the 4 is handed back as typed.
                        QTest::keyClick(box, Qt::Key_Return);
                    }),
              IDOK);
    EXPECT_EQ(dlg.m_nTravelDistance, 4u);

    // Clicked into the box, all of it selected, 4 typed, OK clicked: the
    // box loses the focus to the button and clamps to the trackbar's 5.
    dlg.m_nTravelDistance = 12;
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        auto* box = Widget<QLineEdit>(dlg, IDC_DIST_EDIT);
                        QTest::mouseClick(box, Qt::LeftButton);
                        ASSERT_TRUE(box->hasFocus());
                        // A click only places the cursor, unlike a Tab, so the text has to be
                        // selected before 4 can replace it.
                        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                        QTest::keyClicks(box, "4");
                        QTest::mouseClick(Widget(dlg, IDOK), Qt::LeftButton);
                    }),
              IDOK);
    EXPECT_EQ(dlg.m_nTravelDistance, 5u);
    // Neither way of leaving the box brings up a message: the value is kept or clamped silently.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SettingsOnScreen, TheSizeTrackbarDrivesTheDistanceAndTheLabelByKeysAndByDragging) {
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        auto* size = Widget<QSlider>(dlg, IDC_SIZE_SLIDER);
                        auto* label = Widget<QLabel>(dlg, IDC_SIZE_LABEL);
                        auto* distance = Widget<QLineEdit>(dlg, IDC_DIST_EDIT);
                        auto* distanceBar = Widget<QSlider>(dlg, IDC_DIST_SLIDER);
                        ASSERT_TRUE(size && label && distance && distanceBar);
                        EXPECT_EQ(label->text(), "1 : 1.0");
                        // Alt+C: the label's trackbar.
                        Mnemonic(DialogWidgetOf(dlg), Qt::Key_C);
                        ASSERT_TRUE(size->hasFocus());
                        // One key step takes the trackbar from 10 to 15. The factor is a tenth of
                        // the position, so the label reads 1.5 and the distance becomes 12 x 1.5 =
                        // 18.
                        QTest::keyClick(size, Qt::Key_Right);
                        EXPECT_EQ(size->value(), 15);
                        EXPECT_EQ(label->text(), "1 : 1.5");
                        EXPECT_EQ(distance->text(), "18");
                        EXPECT_EQ(distanceBar->value(), 18);
                        // Dragged by its handle to the right end.
                        const QPoint from = HandleCentre(size);
                        QTest::mousePress(size, Qt::LeftButton, {}, from);
                        // Moves in small steps, as a real drag does, with the button held down;
                        // the release then comes at the slider's last column.
                        for (int x = from.x(); x < size->width(); x += 4)
                            QTest::mouseMove(size, QPoint(x, from.y()));
                        QTest::mouseRelease(size, Qt::LeftButton, {},
                                            QPoint(size->width() - 1, from.y()));
                        // The right end is 30, a factor of 3.0, and the distance is 12 x 3 = 36.
                        // It follows from the distance at 1.0 and not from the 18 of the step
                        // before.
                        EXPECT_EQ(size->value(), 30);
                        EXPECT_EQ(label->text(), "1 : 3.0");
                        EXPECT_EQ(distance->text(), "36");
                        // A trackbar has no use for Enter, so the key reaches the dialog and
                        // confirms it.
                        QTest::keyClick(size, Qt::Key_Return);
                    }),
              IDOK);
    EXPECT_FLOAT_EQ(dlg.m_fFactor, 3.0f);
    EXPECT_EQ(dlg.m_nTravelDistance, 36u);
}

TEST_F(SettingsOnScreen, EscapeHandsBackNothing) {
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                        // The Tab went from the frequency trackbar to its box, so the 300 is typed
                        // over the 120; Escape must then leave the member untouched.
                        QTest::keyClicks(QApplication::focusWidget(), "300");
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    }),
              IDCANCEL);
    EXPECT_EQ(dlg.m_nUpdateFrequency, 120u);
}

TEST_F(SettingsOnScreen, AltSSetsTheDefaultsAndEnterThenPressesThatButtonAgain) {
    // All four values start away from the defaults, so that each one seen at its default
    // afterwards must have come from the button.
    dlg.m_nUpdateFrequency = 500;
    dlg.m_nExtraDelay = 50;
    dlg.m_fFactor = 2.0f;
    dlg.m_nTravelDistance = 30;
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget* w) {
                        Mnemonic(w, Qt::Key_S);
                        auto* button = Widget<QPushButton>(dlg, IDC_SET_DEFAULT);
                        // A mnemonic presses a Qt button with a short animation, so the values
                        // change only after events have run for a while. The wait ends as soon as
                        // the first value is there, or after a second.
                        Pump(1000, [&] {
                            return Widget<QLineEdit>(dlg, IDC_FREQ_EDIT)->text() == "120";
                        });
                        EXPECT_TRUE(button->hasFocus());
                        EXPECT_EQ(Widget<QLineEdit>(dlg, IDC_FREQ_EDIT)->text(), "120");
                        EXPECT_EQ(Widget<QLineEdit>(dlg, IDC_DIST_EDIT)->text(), "12");
                        EXPECT_EQ(Widget<QLineEdit>(dlg, IDC_EXTRA_EDIT)->text(), "10");
                        EXPECT_EQ(Widget<QSlider>(dlg, IDC_SIZE_SLIDER)->value(), 10);
                        EXPECT_EQ(Widget<QLabel>(dlg, IDC_SIZE_LABEL)->text(), "1 : 1.0");
                        // Enter presses the focused button, not OK.
                        QTest::keyClick(button, Qt::Key_Return);
                        // The dialog must still be open here; the click on OK below is what ends
                        // it.
                        EXPECT_FALSE(dlg.Ended());
                        QTest::mouseClick(Widget(dlg, IDOK), Qt::LeftButton);
                    }),
              IDOK);
    EXPECT_EQ(dlg.m_nUpdateFrequency, 120u);
    EXPECT_EQ(dlg.m_nTravelDistance, 12u);
    EXPECT_EQ(dlg.m_nExtraDelay, 10u);
    EXPECT_FLOAT_EQ(dlg.m_fFactor, 1.0f);
}

// ---------------------------------------------------------------- Sound

class RecordingSoundHost : public CSoundHost {
public:
    // Notes a choice only while the switch is on, so `played` lists the sounds that would have
    // been heard and not the mere requests.
    void PlayEventSound(int choice) override {
        if (m_bSwitch) played.push_back(choice);
    }
    BOOL GetSoundSwitch() const override { return m_bSwitch; }
    void SetSoundSwitch(BOOL bOn) override { m_bSwitch = bOn; }
    std::vector<int> played;
    BOOL m_bSwitch = TRUE;
};

class SoundOnScreen : public ::testing::Test {
protected:
    // The sound dialog starts with the values of a first run, so the tests begin from known
    // choices.
    SoundOnScreen() { FillAsFirstRun(dlg); }
    // Alt+C and F4, or a click, opens the list; then the arrow keys and
    // Enter.
    void ChooseForCleaning(QWidget* w, bool byMnemonic, Qt::Key arrow, int times,
                           const QString& expected) {
        auto* combo = Widget<QComboBox>(dlg, IDC_SOUND_CLEAN);
        if (byMnemonic) {
            Mnemonic(w, Qt::Key_C);
            ASSERT_TRUE(combo->hasFocus());
            QTest::keyClick(combo, Qt::Key_F4);
        } else {
            QTest::mouseClick(combo, Qt::LeftButton);
        }
        // A failed check here leaves only this helper, not the test that called it, so the
        // caller's own checks still run.
        ASSERT_TRUE(combo->view()->isVisible());
        // While the list is open it takes the keys, so they go to the view and not to the combo
        // box.
        for (int i = 0; i < times; ++i) QTest::keyClick(combo->view(), arrow);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_FALSE(combo->view()->isVisible());

        // Only the finished choice counts: the list has closed and the box shows the chosen entry.
        EXPECT_EQ(combo->currentText(), expected);
    }

    dialog_fakes::FakeMessageBoxes boxes;
    // Takes the place of the file chooser: `answer` is the path it gives back and `opened` counts
    // how often it was asked.
    dialog_fakes::FakeFileChooser files;
    RecordingSoundHost host;
    // Declared after the host it is built with, so that the host exists first and outlives the
    // dialog.
    CSoundDlg dlg{host};
};

TEST_F(SoundOnScreen, ChoosingWithTheKeyboardPreviewsOnlyWithTestSoundChecked) {
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget* w) {
                        ChooseForCleaning(w, true, Qt::Key_Down, 2, "Miao 2");
                        // The arrow passed entry 1 on its way to entry 2, yet only the entry
                        // confirmed with Enter is played.
                        EXPECT_EQ(host.played, std::vector<int>{2});
                        // Test sound unchecked with the mouse: no preview.
                        QTest::mouseClick(Widget(dlg, IDC_TEST_SOUND), Qt::LeftButton);
                        EXPECT_FALSE(Widget<QCheckBox>(dlg, IDC_TEST_SOUND)->isChecked());
                        ChooseForCleaning(w, false, Qt::Key_Up, 1, "Miao 1");
                        // The list still holds only the earlier 2, so choosing entry 1 with the
                        // box unchecked played nothing.
                        EXPECT_EQ(host.played, std::vector<int>{2});
                        auto* combo = Widget<QComboBox>(dlg, IDC_SOUND_CLEAN);
                        // With the list closed, Enter is no longer taken by the combo box and
                        // confirms the dialog.
                        QTest::keyClick(combo, Qt::Key_Return);
                    }),
              IDOK);
    EXPECT_EQ(dlg.m_nSoundClean, 1);
    EXPECT_EQ(dlg.m_bTestSound, FALSE);
    // The switch is on again after the dialog, although Test sound was left unchecked.
    EXPECT_TRUE(host.m_bSwitch) << "given back";
}

TEST_F(SoundOnScreen, BrowseFillsThePathAndATooLongOneBlocksOkUntilRetyped) {
    // A slash and 299 letters make 300 characters, 45 more than the path may have.
    const std::string longPath = "/" + std::string(299, 'w');
    files.answer = "/home/user/meow.wav";
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget* w) {
                        auto* path = Widget<QLineEdit>(dlg, IDC_SOUND_USER);
                        Mnemonic(w, Qt::Key_B);
                        // The letter works through events, so the test waits until the chooser has
                        // been asked; the later mouse click acts before it returns and needs no
                        // wait.
                        Pump(1000, [&] { return files.opened == 1; });
                        EXPECT_EQ(path->text(), "/home/user/meow.wav");
                        files.answer = longPath;
                        QTest::mouseClick(Widget(dlg, IDC_BROWSE), Qt::LeftButton);
                        EXPECT_EQ(path->text().toStdString(), longPath);
                        // OK is refused: the message appears, the dialog stays, and the path gets
                        // the focus with all 300 characters selected. That is why the text typed
                        // next replaces the whole path.
                        QTest::mouseClick(Widget(dlg, IDOK), Qt::LeftButton);
                        ASSERT_EQ(boxes.shown.size(), 1u);
                        EXPECT_EQ(boxes.shown[0].text, "Please enter no more than 255 characters.");
                        EXPECT_FALSE(dlg.Ended());
                        ASSERT_TRUE(path->hasFocus());
                        EXPECT_EQ(path->selectedText().size(), 300);
                        QTest::keyClicks(path, "/a.wav");
                        QTest::keyClick(path, Qt::Key_Return);
                    }),
              IDOK);
    EXPECT_EQ(dlg.m_strSoundUser, "/a.wav");
    EXPECT_EQ(files.opened, 2);
}

// A paste longer than the path may be is cut to fit, as much of it as
// there is room for going in where the cursor is; the field never empties.
TEST_F(SoundOnScreen, APasteTooLongForThePathIsCutToFit) {
    const QString pasted(300, 'w');
    // What goes in is cut to 255 less the characters that stay. "/a.wav" keeps its 6, so 249
    // letters go in after the slash; the 14 selected characters of "/home/purr.wav" are replaced,
    // so all 255 places are free.
    const struct {
        const char* what;
        QString text;  // in the field before the paste
        int from, to;  // the selection (the cursor when equal)
        QString after;
    } cases[] = {
        {"into the empty field", "", 0, 0, QString(255, 'w')},
        {"between the characters", "/a.wav", 1, 1, "/" + QString(249, 'w') + "a.wav"},
        {"over a selection", "/home/purr.wav", 0, 14, QString(255, 'w')},
    };
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        auto* path = Widget<QLineEdit>(dlg, IDC_SOUND_USER);
                        for (const auto& c : cases) {
                            SCOPED_TRACE(c.what);
                            path->setFocus();
                            path->selectAll();
                            // Each case begins with an emptied field, so nothing of the previous
                            // paste counts towards its limit.
                            QTest::keyClick(path, Qt::Key_Delete);
                            QTest::keyClicks(path, c.text);
                            // An empty range stands for a plain cursor position, which is set by
                            // another call than a selection.
                            if (c.to > c.from)
                                path->setSelection(c.from, c.to - c.from);
                            else
                                path->setCursorPosition(c.from);
                            QApplication::clipboard()->setText(pasted);
                            QTest::keyClick(path, Qt::Key_V, Qt::ControlModifier);
                            EXPECT_EQ(path->text().toStdString(), c.after.toStdString());
                        }
                        // The last case leaves exactly 255 letters, the longest path that OK takes
                        // without a message.
                        QTest::keyClick(path, Qt::Key_Return);
                    }),
              IDOK);
    EXPECT_EQ(dlg.m_strSoundUser, std::string(255, 'w'));
}

// ---------------------------------------------------------------- Color

class ColorOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        const platform::module::Module* module = platform::module::GetModuleHandleA(nullptr);
        if (!module->FindResource(platform::module::ResType::Bitmap, 152))
            GTEST_SKIP() << "the cat's art is not built into this tree";
        // The cat stores its settings when it goes: into a folder of ours.
        const char* before = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string, because the pointer from getenv may no longer hold once setenv has
        // changed the variable.
        if (before) m_previousConfig = before;
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        app.m_pModule = module;
        // Built last: the cat takes the application object with its module already set, and the
        // settings folder has already been redirected.
        cat = std::make_unique<CCat>(app);
    }
    void TearDown() override {
        // The cat goes first, while the variable still leads to the temporary folder, so that its
        // settings are not written into the user's own.
        cat.reset();
        if (m_previousConfig)
            setenv("XDG_CONFIG_HOME", m_previousConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // The first pixel inside the preview frame (not on its lines) showing
    // `c` on screen.
    std::optional<QPoint> Find(CColorDlg& d, QWidget* w, COLORREF c) {
        // One grab serves the whole search, which runs row by row from the top and so finds the
        // topmost match, and the leftmost one in that row.
        const QImage seen = w->grab().toImage();
        const RECT f = d.Item(IDC_PREVIEW)->rect;
        for (int y = f.top + 3; y < f.bottom - 3; ++y)
            for (int x = f.left + 3; x < f.right - 3; ++x)
                if (seen.pixelColor(x, y) == ToQColor(c)) return QPoint(x, y);
        return std::nullopt;
    }

    // Declared before the cat, so that the folder for its settings outlives it.
    TempDir m_config;
    std::optional<std::string> m_previousConfig;
    CFakeColorApp app;
    std::unique_ptr<CCat> cat;
    dialog_fakes::FakeColorChooser chooser;
};

TEST_F(ColorOnScreen, AClickOnTheWhiteBodyChoosesItAndRedShowsAtOnceUntilCancel) {
    constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);
    chooser.answer = kRed;
    CColorDlg dlg(nullptr, app, cat.get());
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget* w) {
                        const std::optional<QPoint> white = Find(dlg, w, kWhite);
                        ASSERT_TRUE(white);
                        // Through the window, so that the frame drawn over
                        // the preview lets the click through.
                        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, *white);
                        // One entry means that the chooser opened once, and that it started from
                        // the colour under the click.
                        ASSERT_EQ(chooser.initials, std::vector<COLORREF>{kWhite});
                        // Entry 0 is the body's colour. It changes while the dialog is still open,
                        // which is what lets the preview follow at once.
                        EXPECT_EQ(app.m_colorMap[0].to, kRed);
                        // Repainting needs events to run. The wait stops at the first red pixel
                        // seen, and the check below reports it if none came within 200 ms.
                        Pump(200, [&] { return Seen(w, *white) == ToQColor(kRed); });
                        EXPECT_EQ(Seen(w, *white), ToQColor(kRed)) << "the preview repainted";
                        // Every white pixel of the preview must have turned red, not just the one
                        // that was clicked.
                        EXPECT_FALSE(Find(dlg, w, kWhite));
                        QTest::mouseClick(Widget(dlg, IDCANCEL), Qt::LeftButton);
                    }),
              IDCANCEL);
    // Cancel takes back the change that the application's colour map already held.
    EXPECT_EQ(app.m_colorMap[0].to, kWhite);
}

TEST_F(ColorOnScreen, EachLabelsMnemonicOpensTheChooserForItsButtonsColour) {
    const struct {
        Qt::Key key;
        // The position in the colour map, which differs from the order on screen: outline is 1,
        // body 0, and the three further colours run backwards as 4, 3, 2.
        int entry;
    } cases[] = {{Qt::Key_O, 1}, {Qt::Key_B, 0}, {Qt::Key_1, 4}, {Qt::Key_2, 3}, {Qt::Key_3, 2}};
    CColorDlg dlg(nullptr, app, cat.get());
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget* w) {
                        for (const auto& c : cases) {
                            SCOPED_TRACE(c.entry);
                            // Emptied for each letter, so that the wait below sees this opening
                            // and the comparison proves there was exactly one.
                            chooser.initials.clear();
                            Mnemonic(w, c.key);
                            Pump(1000, [&] { return !chooser.initials.empty(); });
                            EXPECT_EQ(chooser.initials,
                                      std::vector<COLORREF>{app.m_colorMap[c.entry].to});
                        }
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    }),
              IDCANCEL);
}

TEST_F(ColorOnScreen, EachSmallButtonShowsItsColourAndTheNewOneOnceChosen) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    const struct {
        int button, entry;
    } cases[] = {{IDC_COLOR_OUTLINE, 1},
                 {IDC_COLOR_BODY, 0},
                 {IDC_COLOR_1, 4},
                 {IDC_COLOR_2, 3},
                 {IDC_COLOR_3, 2}};
    // The middle of the button's face.
    auto face = [](QWidget* b) { return Seen(b, b->rect().center()); };
    // Stays the answer for the whole test, but only the body's button is clicked after the first
    // look at all five.
    chooser.answer = kRed;
    CColorDlg dlg(nullptr, app, cat.get());
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        // All buttons are looked at before the click, while the colour map still
                        // has its starting colours.
                        for (const auto& c : cases) {
                            SCOPED_TRACE(c.entry);
                            QWidget* b = Widget(dlg, c.button);
                            EXPECT_EQ(face(b), ToQColor(app.m_colorMap[c.entry].to));
                        }
                        QWidget* body = Widget(dlg, IDC_COLOR_BODY);
                        QTest::mouseClick(body, Qt::LeftButton);
                        // The new colour shows only after the button has been painted again, so
                        // events run until it does or 200 ms are over.
                        Pump(200, [&] { return face(body) == ToQColor(kRed); });
                        EXPECT_EQ(face(body), ToQColor(kRed));
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    }),
              IDCANCEL);
}

TEST(DirectoriesOnScreen, ALongPathKeepsItsEndInTheLabelAndShowsWholeAsTheTooltip) {
    TempDir dir;
    std::string deep = dir.Path();
    // create_directory makes one level only, so the path grows name by name and each folder exists
    // before the next goes into it.
    for (const char* name :
         {"Pictures", "Cat backgrounds for long evenings", "Garden and kitchen", "Summer 2026"}) {
        deep += std::string("/") + name;
        std::filesystem::create_directory(deep);
    }
    CDirectoryDlg dlg(nullptr, deep);
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget* w) {
                        auto* path = Widget<QLabel>(dlg, IDC_DIR_PATH);
                        ASSERT_TRUE(path);
                        const QString shown = path->text();
                        EXPECT_TRUE(shown.endsWith("/Summer 2026")) << shown.toStdString();
                        // 0x2026 is the Unicode number of the ellipsis character, which marks the
                        // part left out; it has nothing to do with the digits in the folder's
                        // name.
                        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
                        EXPECT_EQ(path->toolTip().toStdString(), deep);
                        // The shortened text, measured in the label's own font, must fit the space
                        // inside the label.
                        EXPECT_LE(path->fontMetrics().horizontalAdvance(shown),
                                  path->contentsRect().width());
                        // The label itself must also lie inside the window; a text that fits a
                        // label running past the edge would still be cut.
                        EXPECT_LE(path->geometry().right(), w->width())
                            << "inside the dialog, not cut at its edge";
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    }),
              IDCANCEL);
}

// ---------------------------------------------------------------- About

// Whether a control's widget (frames included) is drawn at `p`.
bool Covered(QWidget* dialog, QPoint p) {
    // geometry() is given in the parent's coordinates, the same as `p`, so no conversion is
    // needed.
    for (QWidget* c : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (c->isVisible() && c->geometry().contains(p)) return true;
    return false;
}

TEST(AboutOnScreen, OpensWithTheFocusOnOkAndTheWholePictureClearOfEveryControl) {
    const platform::module::Module* module = platform::module::GetModuleHandleA(nullptr);
    gdi::Bitmap picture = gdi::LoadBitmap(module, IDB_ABOUT);
    if (picture.IsEmpty()) GTEST_SKIP() << "the About picture is not built into this tree";
    // Counts the set bits of the picture, to be compared later with the number of pixels drawn in
    // its colour.
    int white = 0;
    for (LONG y = 0; y < picture.Height(); ++y)
        for (LONG x = 0; x < picture.Width(); ++x) white += picture.GetBit(x, y) == 1;
    CAboutDlg dlg;
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget* w) {
                        ASSERT_TRUE(Widget(dlg, IDOK)->hasFocus());
                        // The picture as drawn, and as seen where no control
                        // (at the size the toolkit gave it) is drawn.
                        gdi::Bitmap& drawn = dlg.BackingStore();
                        const QImage seen = w->grab().toImage();
                        const QColor blue = ToQColor(CAboutDlg::kPictureColor);
                        int cats = 0, underControls = 0, wrong = 0;
                        for (int y = 0; y < w->height(); ++y)
                            for (int x = 0; x < w->width(); ++x) {
                                const QPoint p(x, y);
                                const bool cat = drawn.GetPixel(x, y) == CAboutDlg::kPictureColor;
                                cats += cat;
                                if (Covered(w, p)) {
                                    // A picture pixel beneath a control is hidden from the person,
                                    // so each of these is a fault of the layout.
                                    underControls += cat;
                                } else {
                                    // Counts a difference either way: a picture pixel that does
                                    // not show, and the picture's colour where nothing of it was
                                    // drawn.
                                    wrong += (seen.pixelColor(p) == blue) != cat;
                                }
                            }
                        // At least as many pixels must be drawn as the picture has set bits; fewer
                        // means that part fell outside the window.
                        EXPECT_GE(cats, white) << "the picture is cut";
                        EXPECT_EQ(underControls, 0);
                        EXPECT_EQ(wrong, 0);
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    }),
              IDOK);
}

// ---------------------------------------------------------------- Background

class RecordingTarget : public CBackgroundTarget {
public:
    // Stands in for the cat window and notes each path in order, without opening the file; a
    // preview and a restore both arrive here.
    void SetBackground(const std::string& path) override { shown.push_back(path); }
    std::vector<std::string> shown;
};

class BackgroundOnScreen : public ::testing::Test {
protected:
    // The members, `dlg` included, are built before this body runs, so the dialog is given the
    // path of a.pur before the file exists. The tests rely on the folder being read only when the
    // dialog runs.
    BackgroundOnScreen() {
        Picture("/a.pur", "Garden");
        Picture("/b.pur", "Kitchen");
        Mkdir("/sub");
        Picture("/sub/c.pur", "Cellar");
        Mkdir("/sub/deeper");
        Picture("/sub/deeper/d.pur", "Attic");
    }
    // A picture file as far as the list reads it: the description.
    void Picture(const std::string& name, const std::string& description) {
        std::string bytes = description;
        // The description fills a fixed number of bytes, zeros after the text; the bytes that
        // follow need not be a real bitmap, since the recording target never loads it.
        bytes.resize(kPictureDescriptionSize, '\0');
        // The leading slash is dropped here, while Path and Mkdir keep it as the separator after
        // the folder's path.
        dir.Write(name.substr(1), bytes + "pixels");
    }
    void Mkdir(const std::string& name) { std::filesystem::create_directory(dir.Path() + name); }
    std::string Path(const std::string& name) const { return dir.Path() + name; }

    QTreeWidget* List(CDialog& d) {
        auto* list = Widget<QTreeWidget>(d, IDC_PICTURE_LIST);
        const int rows = static_cast<int>(d.Item(IDC_PICTURE_LIST)->rows.size());
        // The widget is filled from the control's rows after events have run, so the tests wait
        // until it shows as many of them before they use it.
        Pump(500, [&] { return list->topLevelItemCount() == rows; });
        return list;
    }

    TempDir dir;
    RecordingTarget target;
    dialog_fakes::FakeMessageBoxes boxes;
    std::string original = "/pictures/now.pur";
    // Built from the folder, the target and the former path, so these must be declared above it.
    // The former path and the file it starts with differ, so a restore cannot be mistaken for a
    // preview.
    CBackgroundDlg dlg{nullptr, target, original, Path("/a.pur")};
};

TEST_F(BackgroundOnScreen, AClickPreviewsAndCancelRestoresTheFormerPicture) {
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        QTreeWidget* list = List(dlg);
                        // Only the pictures directly in the folder are listed; those in "sub" and
                        // below it are not.
                        EXPECT_EQ(Names(list), (QStringList{"a.pur", "b.pur"}));
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                          Centre(list, Row(list, "b.pur")));
                        EXPECT_EQ(target.shown, std::vector<std::string>{Path("/b.pur")});
                        QTest::mouseClick(Widget(dlg, IDCANCEL), Qt::LeftButton);
                    }),
              IDCANCEL);
    // Cancel sends the former picture to the same target, after the preview.
    EXPECT_EQ(target.shown, (std::vector<std::string>{Path("/b.pur"), original}));
}

TEST_F(BackgroundOnScreen, ADoubleClickConfirmsWithTheFullPath) {
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        QTreeWidget* list = List(dlg);
                        DoubleClick(list->viewport(), Centre(list, Row(list, "a.pur")));
                    }),
              IDOK);
    EXPECT_EQ(dlg.m_strFile, Path("/a.pur"));
    // Only the last path is checked, because the first click of the pair already selects the row
    // and may preview it.
    EXPECT_EQ(target.shown.back(), Path("/a.pur"));
}

TEST_F(BackgroundOnScreen, OkWithNothingSelectedRemindsAndStaysOpen) {
    char reminder[512] = "";
    // The expected text comes from the same string resource, so a change of its wording does not
    // break the test.
    LoadStringA(GetResourceModule(), IDS_SELECT_BACKGROUND, reminder, sizeof reminder);
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget*) {
                        // Called only for its wait, so that OK is pressed on a filled list in
                        // which nothing is selected.
                        List(dlg);
                        QTest::mouseClick(Widget(dlg, IDOK), Qt::LeftButton);
                        ASSERT_EQ(boxes.shown.size(), 1u);
                        EXPECT_EQ(boxes.shown[0].text, reminder);
                        EXPECT_FALSE(dlg.Ended());
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    }),
              IDCANCEL);
    EXPECT_TRUE(target.shown.empty()) << "nothing previewed, nothing restored";
}

TEST_F(BackgroundOnScreen, TheChooserBrowsesByDoubleClicksAndOkRefillsTheList) {
    std::string chooserResult;
    EXPECT_EQ(RunAs(dlg,
                    [&](QWidget* w) {
                        // Arranged before the button is clicked, because that click opens the
                        // chooser and returns only after it has closed. The checks after the click
                        // therefore see its result.
                        window_test::WhenDialogOpens([&](QWidget* chooser) {
                            EXPECT_EQ(chooser->windowTitle(), "Directories");
                            EXPECT_EQ(chooser->parentWidget(), w) << "over the Background dialog";
                            // The path is the second label in the order of the chooser's children;
                            // value() gives null when there is none, which the check below
                            // reports.
                            QWidget* path = chooser->findChildren<QLabel*>().value(1);
                            auto* folders = chooser->findChild<QListWidget*>();
                            auto* pictures = chooser->findChild<QTreeWidget*>();
                            ASSERT_TRUE(path && folders && pictures);
                            EXPECT_TRUE(folders->hasFocus());
                            // Looks the folder up by name on each call, since entering a folder
                            // refills the list and an item kept from before would no longer be
                            // valid.
                            auto item = [&](const QString& text) {
                                const auto found = folders->findItems(text, Qt::MatchExactly);
                                return found.isEmpty() ? nullptr : found.front();
                            };
                            ASSERT_TRUE(item("sub"));
                            DoubleClick(folders->viewport(),
                                        folders->visualItemRect(item("sub")).center());
                            Pump(500, [&] { return item("deeper") != nullptr; });
                            ASSERT_TRUE(item("deeper"));
                            // The folder list and the picture list are waited for separately, so
                            // the test does not depend on which of them is filled first.
                            Pump(500, [&] { return Names(pictures) == QStringList{"c.pur"}; });
                            EXPECT_EQ(Names(pictures), QStringList{"c.pur"});
                            DoubleClick(folders->viewport(),
                                        folders->visualItemRect(item("deeper")).center());
                            Pump(500, [&] { return Names(pictures) == QStringList{"d.pur"}; });
                            EXPECT_EQ(Names(pictures), QStringList{"d.pur"});
                            // The folder list belongs to "deeper" itself by now, which has no
                            // folder of its own name in it.
                            EXPECT_FALSE(item("deeper"));
                            // Kept outside the chooser, whose widgets are gone by the time the
                            // text is compared.
                            chooserResult = static_cast<QLabel*>(path)->text().toStdString();
                            // The chooser's first button confirms it, and the choice comes back as
                            // the Background dialog's new folder.
                            QTest::mouseClick(chooser->findChildren<QPushButton*>().value(0),
                                              Qt::LeftButton);
                        });
                        QTest::mouseClick(Widget(dlg, IDC_DIRECTORY), Qt::LeftButton);
                        EXPECT_EQ(dlg.m_strDirectory, Path("/sub/deeper"));
                        // The dialog's list must hold the pictures of the chosen folder and none
                        // of those it showed at the start.
                        EXPECT_EQ(Names(List(dlg)), QStringList{"d.pur"});
                        QTest::keyClick(w, Qt::Key_Escape);
                    }),
              IDCANCEL);
    EXPECT_EQ(chooserResult, Path("/sub/deeper"));
}

}  // namespace
