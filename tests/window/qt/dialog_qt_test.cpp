// Dialogs on screen, offscreen: the keys, the mouse and the focus of a real
// toolkit reach the dialog model as a person's actions, and the model's
// changes reach the widgets without looking like a person's.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include "../dialog/dialog_fakes.h"
#include "platform/window/application.h"
#include "platform/window/dialog/data_exchange.h"
#include "platform/window/dialog/dialog_controls.h"
#include "test_util.h"

using namespace platform::window;

namespace {

// The tests find widgets by type and position, so the order matters here: 10 and 11 are line edits
// 0 and 1, and 10, as the first tab stop, has the focus when the dialog opens.
const char kTemplate[] =
    "dialog 600 \"On screen\" 160 120\n"
    "font 8 \"MS Sans Serif\"\n"
    "ltext -1 \"&Number:\" 4 4 30 8\n"
    "edit 10 \"\" 40 4 30 12 border tabstop\n"
    "edit 11 \"\" 40 20 30 12 border tabstop\n"
    "trackbar 13 \"\" 4 36 60 20 tabstop\n"
    "combobox 15 \"\" 70 36 40 50 dropdownlist tabstop\n"
    "checkbox 14 \"&Check\" 4 60 40 10 tabstop\n"
    "listview 16 \"\" 4 72 100 44 report singlesel nosortheader border tabstop\n"
    "defpushbutton 1 \"OK\" 120 4 36 14 tabstop\n"
    "pushbutton 2 \"Cancel\" 120 20 36 14 tabstop\n"
    "end\n";

// The length leaves out the literal's closing NUL, so the entry holds the text alone.
const platform::module::ResourceEntry kEntries[] = {
    {platform::module::ResType::Dialog, 600, "", reinterpret_cast<const std::uint8_t*>(kTemplate),
     sizeof kTemplate - 1},
};
const platform::module::Module kModule(kEntries);

// Logs each notification as a string, so a test can check which ones came, in what order, and with
// what state of the model.
class ScreenDlg : public CDialog {
public:
    ScreenDlg() : CDialog(600) {
        m_pModule = &kModule;
        OnControl(10, EN_KILLFOCUS, [this] { log.push_back("kill 10"); });
        // The index is read from the model inside the handler, so "combo 1" also shows that the
        // model had the new selection before the notification went out.
        OnControl(15, CBN_SELCHANGE,
                  [this] { log.push_back("combo " + std::to_string(m_combo.GetCurSel())); });
        OnNotifyCode(16, NM_CLICK, [this](LRESULT*) {
            log.push_back("click " + std::to_string(m_list.GetNextItem(-1, LVNI_SELECTED)));
        });
        OnNotifyCode(16, NM_DBLCLK, [this](LRESULT*) { log.push_back("double"); });
    }
    // Shown as "0" at opening; OK accepts 3 to 40.
    UINT m_nNumber = 0;
    BOOL m_bCheck = FALSE;
    CSliderCtrl m_slider;
    CComboBox m_combo;
    CListCtrl m_list;
    std::vector<std::string> log;

protected:
    BOOL OnInitDialog() override {
        // Comes first because, as in MFC, it runs the data exchange that ties m_slider, m_combo
        // and m_list to their controls; the calls below need that.
        CDialog::OnInitDialog();
        m_slider.SetRange(0, 10);
        m_slider.SetPos(3);
        m_combo.AddString("one");
        m_combo.AddString("two");
        m_combo.AddString("three");
        m_combo.SetCurSel(0);
        m_list.InsertColumn(0, "Filename", LVCFMT_LEFT, 70);
        m_list.InsertItem(0, "a.pur");
        m_list.InsertItem(1, "b.pur");
        // TRUE leaves the choice of the first focus to the dialog.
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 13, m_slider);
        DDX_Control(pDX, 15, m_combo);
        DDX_Control(pDX, 16, m_list);
        DDX_Text(pDX, 10, m_nNumber);
        // Has to follow the DDX_Text of the same edit directly: as in MFC, a failed check sends
        // the focus back to the control exchanged last.
        DDV_MinMaxUInt(pDX, m_nNumber, 3, 40);
        DDX_Check(pDX, 14, m_bCheck);
    }
    void OnHScroll(UINT, UINT pos, int id) override {
        log.push_back("scroll " + std::to_string(id) + " " + std::to_string(pos));
    }
};

// Gives the index-th widget of type T in child order, or null past the end. Looking at direct
// children only keeps out the parts a compound widget makes for itself.
template <class T>
T* Control(QWidget* dialog, int index) {
    const auto all = dialog->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
    return index < all.size() ? all[index] : nullptr;
}

class DialogOnScreen : public ::testing::Test {
protected:
    void SetUp() override { InstallToolkitDialogs(); }
};

}  // namespace

TEST_F(DialogOnScreen, TypingTabbingAndEnterAsAPersonDoes) {
    ScreenDlg dlg;
    // Registered before DoModal, which returns only once the dialog has closed; the steps
    // therefore run inside it.
    window_test::WhenDialogOpens([&](QWidget* w) {
        auto* first = Control<QLineEdit>(w, 0);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->hasFocus());  // the first tab stop
        EXPECT_EQ(first->text(), "0");
        // Selected so that the typed 2 replaces the 0 instead of joining it.
        first->selectAll();
        QTest::keyClicks(first, "2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(Control<QLineEdit>(w, 1)->hasFocus());
        QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::AltModifier);  // the mnemonic
        // Qt answers a mnemonic with an animated click, so the box changes a little after the key;
        // the wait ends as soon as the model reports it.
        window_test::Pump(400, [&] { return dlg.IsDlgButtonChecked(14) == BST_CHECKED; });
        EXPECT_TRUE(Control<QCheckBox>(w, 0)->isChecked());
        // 2 is out of range: the box says so and the focus goes back.
        dialog_fakes::FakeMessageBoxes boxes;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(first->hasFocus());
        // The refused text comes back selected, so typing 12 replaces it. Appended, it would read
        // 212 and be refused again.
        EXPECT_EQ(first->selectedText(), "2");
        QTest::keyClicks(first, "12");
        QTest::keyClick(first, Qt::Key_Enter);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nNumber, 12u);
    EXPECT_EQ(dlg.m_bCheck, TRUE);
    // Neither the refused Return nor the closing Enter may add a second one.
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "kill 10"), 1);  // the Tab
}

TEST_F(DialogOnScreen, EscapeAndTheCloseBoxCancel) {
    for (bool escape : {true, false}) {
        // A new dialog for each way out, so the second pass starts from a fresh state.
        ScreenDlg dlg;
        window_test::WhenDialogOpens([&](QWidget* w) {
            if (escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                w->close();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(DialogOnScreen, ControlsMovedByTheCodeAreSilentAndByThePersonAreHeard) {
    ScreenDlg dlg;
    window_test::WhenDialogOpens([&](QWidget* w) {
        auto* slider = Control<QSlider>(w, 0);
        auto* combo = Control<QComboBox>(w, 0);
        ASSERT_TRUE(slider && combo);
        EXPECT_EQ(slider->value(), 3);
        dlg.m_slider.SetPos(7);  // the program: no notification
        EXPECT_EQ(slider->value(), 7);
        // This covers the SetPos and SetCurSel calls of OnInitDialog as well as the SetPos above.
        EXPECT_TRUE(dlg.log.empty());
        slider->setFocus();
        // One step up from the 7 set by the program, hence "scroll 13 8" below.
        QTest::keyClick(slider, Qt::Key_Right);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        // Silent too: the entry after "combo 1" has to be the list's click, not "combo 2".
        dlg.m_combo.SetCurSel(2);
        EXPECT_EQ(combo->currentIndex(), 2);
        auto* list = Control<QTreeWidget>(w, 0);
        window_test::Pump(20);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the list itself.
        const QRect second = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        window_test::Pump(50);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Moving the focus from the edit to the slider logs this as well; left in, it would shift the
    // indexes checked below.
    std::erase(dlg.log, "kill 10");
    ASSERT_GE(dlg.log.size(), 4u);
    EXPECT_EQ(dlg.log[0], "scroll 13 8");
    EXPECT_EQ(dlg.log[1], "combo 1");
    EXPECT_EQ(dlg.log[2], "click 1");
    // Searched for, not expected at a fixed index, because the double click may log further clicks
    // before it.
    EXPECT_NE(std::find(dlg.log.begin(), dlg.log.end(), "double"), dlg.log.end());
}

TEST_F(DialogOnScreen, TimersKeepTickingWhileADialogIsOpen) {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    ScreenDlg dlg;
    window_test::WhenDialogOpens([&](QWidget* w) {
        // Owned by the dialog's widget, so it goes with it. It can fire only if the modal loop
        // serves timers, so the test's own end depends on that too.
        auto* close = new QTimer(w);
        close->setSingleShot(true);
        QObject::connect(close, &QTimer::timeout, w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
        close->start(150);
    });
    const int before = ticks;
    dlg.DoModal();
    // In 150 ms a 10 ms timer could tick about 15 times; asking for 5 leaves room for a slow
    // machine.
    EXPECT_GE(ticks - before, 5);
}
