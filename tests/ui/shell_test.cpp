// The desktop program's own behaviour on the offscreen platform: start-up,
// the switch between the window and the desktop, the system-menu items, the
// notification icon, the cat window's commands and shutdown.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../window/qt/test_util.h"
#include "app/autostart.h"
#include "app/purrl_app.h"
#include "platform/sound/sound.h"
#include "platform/store/registry.h"
#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/message_box.h"
#include "platform/window/notify_icon.h"
#include "platform/window/popup_menu.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/timer.h"
#include "platform/window/view.h"
#include "res/resource_ids.h"
#include "shell_fixture.h"
#include "ui/main_frame.h"
#include "ui/purrl_view.h"

using namespace platform::window;
using window_test::Pump;

namespace {

// Plays the shell's notification area without a real one. The frame adds and removes its icon
// through NotifyIcon, hands over its menu with SetIconMenu and asks to hear of changes with
// WatchTray; tests then read the recorded fields or call Change to make the tray appear or vanish.
// The pointers to the frame are borrowed and mean something only while a run is going.
class FakeTray : public NotifyArea {
public:
    bool available = true;
    std::vector<DWORD> actions;
    NOTIFYICONDATA last{};
    bool shown = false;
    MessageSink* watcher = nullptr;
    UINT watchMessage = 0;
    std::vector<std::string> menuTexts;
    FrameWnd* menuOwner = nullptr;
    BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA& data) override {
        // The request is noted before availability is checked, so `actions` and `last` also hold
        // the attempts that an absent tray refused, while `shown` changes only on success.
        actions.push_back(message);
        last = data;
        if (!available) return FALSE;
        if (message == NIM_ADD) shown = true;
        if (message == NIM_DELETE) shown = false;
        return TRUE;
    }
    BOOL SetIconMenu(const NOTIFYICONDATA&, const Menu* popup, FrameWnd* owner) override {
        menuTexts.clear();
        for (const MenuItem& i : popup->Items())
            menuTexts.push_back(i.IsSeparator() ? "-" : (i.isDefault ? "*" : "") + i.text);
        menuOwner = owner;
        return TRUE;
    }
    void WatchTray(MessageSink* sink, UINT message) override {
        // Message number zero ends the watch. The sink is dropped with it, and Change then posts
        // nothing.
        watcher = message ? sink : nullptr;
        watchMessage = message;
    }
    // The tray comes or goes, as the shell announces it.
    void Change(bool there) {
        available = there;
        // A tray that goes takes its icon along without any NIM_DELETE from the program, so the
        // flag is cleared here.
        if (!there) shown = false;
        // `available` is already up to date when this goes out, so a frame that answers by adding
        // its icon meets the new state. The message is posted rather than sent, which is why tests
        // pump events after Change before they look at the result.
        if (watcher) watcher->PostMessage(watchMessage, there ? TRUE : FALSE, 0);
    }
};

// Answers each message box with OK at once, so no box can wait for a user who is not there.
class SilentBoxes : public MessageBoxes {
public:
    std::vector<std::string> texts;
    int Show(std::string_view, std::string_view text, UINT) override {
        texts.emplace_back(text);
        return IDOK;
    }
};

// One run of the program: start-up with the real frame and cat window, the
// fakes for sound, tray and message boxes, and a private settings folder.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_config = shell_test::PrivateConfig("purrl-ui-");
        m_previousTray = SetNotifyArea(&m_tray);
        m_previousBoxes = SetMessageBoxes(&m_boxes);
        g_bDesktopStopped = FALSE;
    }
    void TearDown() override {
        if (m_app) Stop();
        SetNotifyArea(m_previousTray);
        SetMessageBoxes(m_previousBoxes);
        std::filesystem::remove_all(m_config);
    }

    void Start(int nCmdShow = SW_SHOWNORMAL) {
        ASSERT_NO_FATAL_FAILURE(shell_test::StartProgram(m_app, m_sound, nCmdShow));
        Pump(100);
    }
    // Close as the user does, then the shutdown sequence.
    void Stop() {
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
        Pump(50);
        m_app->ExitInstance();
        m_app.reset();
        // The closed main window asked the event loop to quit; a loop run
        // once clears that, so the next run's popups and dialogs open.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    void Store(const char* name, const std::string& text) { shell_test::Store(name, text); }
    std::string Stored(const char* name) { return shell_test::Stored(name); }

    // The cast holds because Start's createFrame makes a CMainFrame. This and the accessors below
    // dereference the running app, so they may be used only between Start and Stop.
    CMainFrame& Frame() { return static_cast<CMainFrame&>(*m_app->m_pMainWnd); }
    View& CatWindow() { return *Frame().GetActiveView(); }
    // FALSE asks for the menu the window has now, with any appended items; TRUE would reset it to
    // the standard one.
    Menu& SystemMenu() { return *Frame().GetSystemMenu(FALSE); }
    std::vector<std::string> MenuTexts(const Menu& m) {
        std::vector<std::string> out;
        for (const MenuItem& i : m.Items()) out.push_back(i.IsSeparator() ? "-" : i.text);
        return out;
    }
    // Returns once the desktop timer exists, which marks desktop mode. Hiding the window is a
    // separate step that may come later, so tests that need it hidden wait for that themselves.
    void Minimise() {
        Frame().ShowWindow(SW_MINIMIZE);
        Pump(600, [&] { return m_app->m_nDesktopTimer != 0; });
    }
    // Goes back by the tray menu's open command instead of ShowWindow, so the program's own way
    // out of desktop mode is exercised. It waits for both halves of the handover: the desktop
    // timer gone and the cat window's timer running.
    void Restore() {
        Frame().SendMessage(WM_COMMAND, ID_TRAY_OPEN, 0);
        Pump(600,
             [&] { return m_app->m_nDesktopTimer == 0 && CatWindow().Timers().IsRunning(99); });
    }

    std::filesystem::path m_config;
    shell_test::FakeSound m_sound;
    FakeTray m_tray;
    SilentBoxes m_boxes;
    NotifyArea* m_previousTray = nullptr;
    MessageBoxes* m_previousBoxes = nullptr;
    std::unique_ptr<CPurrlApp> m_app;
};

}  // namespace

TEST_F(ShellTest, StartUpShowsTheWindowWithTheCatTimerAndTheTrayIcon) {
    Start();
    EXPECT_EQ(m_sound.played, (std::vector<std::string>{"SND_1"})) << "the start sound";
    EXPECT_TRUE(m_app->m_bSoundAvailable);
    EXPECT_EQ(Frame().GetWindowText(), "Purrl!");
    EXPECT_TRUE(Frame().IsWindowVisible());
    EXPECT_TRUE(CatWindow().Timers().IsRunning(kCatTimerId));
    EXPECT_EQ(CatWindow().Timers().Interval(kCatTimerId), 120u);
    EXPECT_EQ(m_app->m_nDesktopTimer, 0u);
    ASSERT_FALSE(m_tray.actions.empty());
    // The first call the tray gets has to be the add; a modify or delete before it would have no
    // icon to act on.
    EXPECT_EQ(m_tray.actions.front(), NIM_ADD);
    EXPECT_STREQ(m_tray.last.szTip, "Purrl!");
    EXPECT_EQ(m_tray.last.uCallbackMessage, WM_USER);
    EXPECT_EQ(m_tray.last.uFlags, NIF_ICON | NIF_TIP | NIF_MESSAGE);
    // Restoring at the first showing neither touches the system menu nor
    // starts desktop mode.
    EXPECT_EQ(SystemMenu().GetMenuItemCount(), 7);
}

TEST_F(ShellTest, MinimisingMovesTheCatToTheDesktopAndBackLeavesNoTrace) {
    Start();
    const std::vector<std::string> standard = MenuTexts(SystemMenu());
    // One round would not reveal leftovers. Items not removed on the way back would show up twice
    // in the next round's menu, and a flag not reset would fail the checks at its beginning.
    for (int round = 0; round < 3; ++round) {
        Minimise();
        ASSERT_NE(m_app->m_nDesktopTimer, 0u);
        EXPECT_EQ(ThreadTimerInterval(m_app->m_nDesktopTimer), 120u);
        EXPECT_FALSE(CatWindow().Timers().IsRunning(kCatTimerId));
        // From the second round on this flag was TRUE after the previous Restore, so the check
        // also shows that entering desktop mode clears it again.
        EXPECT_FALSE(g_bDesktopStopped);
        Pump(700, [&] { return !Frame().IsWindowVisible(); });
        EXPECT_FALSE(Frame().IsWindowVisible()) << "hidden: the tray icon is the way back";
        std::vector<std::string> expected = standard;
        for (const char* t :
             {"-", "S&ettings...", "S&ound...", "Co&lor...", "&Track", "-", "&About..."})
            expected.emplace_back(t);
        EXPECT_EQ(MenuTexts(SystemMenu()), expected);

        Restore();
        EXPECT_EQ(m_app->m_nDesktopTimer, 0u);
        EXPECT_TRUE(g_bDesktopStopped);
        EXPECT_TRUE(CatWindow().Timers().IsRunning(kCatTimerId));
        EXPECT_TRUE(Frame().IsWindowVisible());
        EXPECT_EQ(MenuTexts(SystemMenu()), standard);
    }
}

TEST_F(ShellTest, SystemMenuItemsShowSoundAndTrackAsTheyWereWhenAppended) {
    m_sound.result = FALSE;  // no sound output at start-up
    Start();
    // Set before minimising, because the check mark is taken from this value at the moment the
    // items are appended to the system menu.
    m_app->m_pCat->m_bTracking = 1;
    Minimise();
    Menu& menu = SystemMenu();
    EXPECT_TRUE(menu.GetMenuState(ID_CAT_SOUND, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(ID_CAT_TRACK, MF_BYCOMMAND) & MF_CHECKED);
    // Track toggled in desktop mode: the mark stays as it was appended.
    CatWindow().Commands().RunCommand(ID_CAT_TRACK);
    EXPECT_EQ(m_app->m_pCat->m_bTracking, 0);
    EXPECT_TRUE(menu.GetMenuState(ID_CAT_TRACK, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(ShellTest, WithoutANotificationAreaTheMinimisedWindowStaysInTheTaskbar) {
    m_tray.available = false;
    Start();
    Minimise();
    // Minimise returns as soon as the desktop timer runs. This extra wait gives a wrongly
    // scheduled hide time to happen before the window is checked.
    Pump(600);
    EXPECT_NE(m_app->m_nDesktopTimer, 0u) << "the cat still goes onto the desktop";
    EXPECT_TRUE(Frame().IsWindowVisible()) << "never hidden without a way back";
    EXPECT_TRUE(Frame().IsIconic());
}

TEST_F(ShellTest, AnAddedIconHandsItsMenuWithTheDefaultItemToTheHost) {
    Start();
    ASSERT_FALSE(m_tray.menuTexts.empty());
    EXPECT_EQ(m_tray.menuTexts.front(), "*Open Purrl! &Window");
    EXPECT_EQ(m_tray.menuTexts.back(), "&Close");
    // The owner is the window that receives the chosen command, so it has to be the frame.
    EXPECT_EQ(m_tray.menuOwner, &Frame());
}

TEST_F(ShellTest, ATrayThatComesLateIsUsedAndOneThatGoesLeavesTheWindowReachable) {
    m_tray.available = false;
    Start();
    Minimise();
    EXPECT_TRUE(Frame().IsWindowVisible()) << "no tray: the minimised window stays";
    ASSERT_EQ(m_tray.watcher, &Frame());
    m_tray.Change(true);
    Pump(600, [&] { return !Frame().IsWindowVisible(); });
    EXPECT_TRUE(m_tray.shown) << "the icon is added as soon as the tray is there";
    EXPECT_FALSE(Frame().IsWindowVisible()) << "in desktop mode the icon is the way back";
    EXPECT_TRUE(Frame().IsIconic());
    // xfwm4 and marco take the minimised state off the withdrawn window.
    FrameAccess::Widget(Frame())->setWindowState(Qt::WindowNoState);
    Pump(50);
    m_tray.Change(false);
    Pump(600, [&] { return Frame().IsWindowVisible(); });
    EXPECT_TRUE(Frame().IsWindowVisible()) << "the tray went: the window is back in the taskbar";
    EXPECT_TRUE(Frame().IsIconic());
    EXPECT_NE(m_app->m_nDesktopTimer, 0u) << "still in desktop mode";
    // Back again, the tray gets the icon once more.
    m_tray.Change(true);
    Pump(600, [&] { return !Frame().IsWindowVisible(); });
    EXPECT_TRUE(m_tray.shown);
    EXPECT_FALSE(Frame().IsWindowVisible());
}

TEST_F(ShellTest, TrayNotificationsOpenTheMenuOrTheWindow) {
    Start();
    // Single clicks and button presses do nothing.
    for (LPARAM m : {LPARAM{WM_LBUTTONDOWN}, LPARAM{WM_LBUTTONUP}, LPARAM{WM_RBUTTONDOWN}})
        EXPECT_EQ(Frame().SendMessage(WM_USER, IDR_TRAY, m), 0);

    // The menu with the first item in bold; choosing "&Track" reaches the
    // cat window's handler through the frame.
    bool sawBold = false;
    window_test::WhenPopupOpens([&](QMenu* menu) -> QAction* {
        const QList<QAction*> actions = menu->actions();
        if (actions.size() != 12) return nullptr;
        sawBold = actions.front()->font().bold() && menu->defaultAction() == actions.front();
        return actions[6];
    });
    EXPECT_EQ(Frame().SendMessage(WM_USER, IDR_TRAY, WM_RBUTTONUP), 1);
    Pump(300, [&] { return m_app->m_pCat->m_bTracking != 0; });
    EXPECT_TRUE(sawBold);
    EXPECT_EQ(m_app->m_pCat->m_bTracking, 1);

    // A double click in desktop mode opens the window.
    Minimise();
    Pump(700, [&] { return !Frame().IsWindowVisible(); });
    ASSERT_NE(m_app->m_nDesktopTimer, 0u);
    EXPECT_EQ(Frame().SendMessage(WM_USER, IDR_TRAY, WM_LBUTTONDBLCLK), 1);
    Pump(600, [&] { return Frame().IsWindowVisible() && m_app->m_nDesktopTimer == 0; });
    EXPECT_TRUE(Frame().IsWindowVisible());
    EXPECT_EQ(m_app->m_nDesktopTimer, 0u);
    EXPECT_TRUE(CatWindow().Timers().IsRunning(kCatTimerId));
}

// The tray menu's "Start with the desktop" writes the session's autostart
// entry and removes it again, and shows whether it is there as it opens.
TEST_F(ShellTest, StartWithTheDesktopWritesAndRemovesTheAutostartEntry) {
    Start();
    const std::filesystem::path entry = purrl::autostart::EntryPath();
    std::filesystem::remove(entry);
    const auto choose = [&](bool wantChecked) {
        bool seen = false;
        window_test::WhenPopupOpens([&](QMenu* menu) -> QAction* {
            for (QAction* a : menu->actions()) {
                if (a->text() != QStringLiteral("Start with the desktop")) continue;
                seen = a->isCheckable() && a->isChecked() == wantChecked;
                return a;
            }
            return nullptr;
        });
        EXPECT_EQ(Frame().SendMessage(WM_USER, IDR_TRAY, WM_RBUTTONUP), 1);
        return seen;
    };
    EXPECT_TRUE(choose(false));
    Pump(300, [&] { return std::filesystem::exists(entry); });
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_TRUE(choose(true));
    Pump(300, [&] { return !std::filesystem::exists(entry); });
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(ShellTest, TrackFlipsAnyNonZeroValueToZeroAndShowsAsACheck) {
    Start();
    CCat& cat = *m_app->m_pCat;
    // The command works as a logical not and not as a bit flip: 5 becomes 0, and the next command
    // makes it 1.
    cat.m_bTracking = 5;  // as a stored value may read
    Frame().SendMessage(WM_COMMAND, ID_CAT_TRACK, 0);
    EXPECT_EQ(cat.m_bTracking, 0);
    Frame().SendMessage(WM_COMMAND, ID_CAT_TRACK, 0);
    EXPECT_EQ(cat.m_bTracking, 1);

    // A freshly loaded menu has not been through the frame's update yet, so the marks checked
    // below come from UpdatePopupUI.
    std::unique_ptr<Menu> bar = LoadMenuA(m_app->GetModule(), IDR_MAINFRAME);
    ASSERT_TRUE(bar);
    Menu* catMenu = bar->GetSubMenu(0);
    Frame().UpdatePopupUI(catMenu);
    EXPECT_TRUE(catMenu->GetMenuState(ID_CAT_TRACK, MF_BYCOMMAND) & MF_CHECKED);
    cat.m_bTracking = 0;
    m_app->m_bBackgroundImage = FALSE;
    m_app->m_bSoundAvailable = FALSE;
    // The same menu is updated a second time, which shows that an update also takes a check mark
    // away and greys items that were enabled before.
    Frame().UpdatePopupUI(catMenu);
    EXPECT_FALSE(catMenu->GetMenuState(ID_CAT_TRACK, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(catMenu->GetMenuState(ID_CAT_BACKGROUND, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(catMenu->GetMenuState(ID_CAT_SOUND, MF_BYCOMMAND) & MF_GRAYED);
    // Settings depends on neither the picture nor the sound; it guards against an update that
    // greys everything.
    EXPECT_FALSE(catMenu->GetMenuState(ID_CAT_SETTINGS, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(ShellTest, ALeftClickSetsOffTheDroppings) {
    Start();
    // The test pumps no events between here and the check, so no timer tick comes in to move the
    // state on; the change to 80 comes from the click.
    m_app->m_pCat->m_nState = 9;
    // The view's handler, as the toolkit calls it for a left button press.
    struct Clicker : CPurrlView {
        using CPurrlView::OnLButtonDown;
    };
    static_cast<Clicker&>(static_cast<CPurrlView&>(CatWindow())).OnLButtonDown(0, POINT{5, 5});
    EXPECT_EQ(m_app->m_pCat->m_nState, 80);
}

TEST_F(ShellTest, CloseStoresThePlacementAndTheNextStartComesBackThere) {
    Start();
    WINDOWPLACEMENT wp{};
    // Read while the frame still exists; after Stop there is no window left to ask.
    ASSERT_TRUE(Frame().GetWindowPlacement(&wp));
    Stop();
    // The settings are in the store now.
    const std::string text = Stored("WindowPos");
    ASSERT_FALSE(text.empty());
    // Looks only for the right edge somewhere in the text. The exact rectangle is compared after
    // the second start, once it has been read back.
    EXPECT_NE(text.find(std::to_string(wp.rcNormalPosition.right)), std::string::npos) << text;

    Start();
    EXPECT_EQ(m_app->m_wpWindow.rcNormalPosition, wp.rcNormalPosition);
    EXPECT_TRUE(CatWindow().Timers().IsRunning(kCatTimerId));
}

TEST_F(ShellTest, ClosingInDesktopModeStartsTheNextRunOnTheDesktop) {
    Start();
    Minimise();
    Stop();
    Start();
    // This run gets the normal show command, so the desktop timer can only come from what the
    // previous run stored.
    Pump(600, [&] { return m_app->m_nDesktopTimer != 0; });
    EXPECT_NE(m_app->m_nDesktopTimer, 0u);
    EXPECT_FALSE(CatWindow().Timers().IsRunning(kCatTimerId))
        << "the cat timer waits until the window is opened";
}

TEST_F(ShellTest, StartedMinimisedGoesStraightToTheDesktop) {
    Start(SW_SHOWMINIMIZED);
    Pump(600, [&] { return m_app->m_nDesktopTimer != 0; });
    EXPECT_NE(m_app->m_nDesktopTimer, 0u);
    EXPECT_FALSE(CatWindow().Timers().IsRunning(kCatTimerId));
}

// A placement this program never stores: a show command that hides the
// window (a hand-edited or foreign store) would leave it unreachable.
TEST_F(ShellTest, AStoredHiddenShowCommandStartsTheWindowShownNormally) {
    // The second number is the show command, here 0 for hidden, and the last four are the normal
    // rectangle: left 40, top 50, right 560, bottom 470. The rectangle is valid and has to
    // survive; only the show command is replaced.
    Store("WindowPos", "0,0,-1,-1,-1,-1,40,50,560,470");
    Start();
    EXPECT_TRUE(Frame().IsWindowVisible());
    EXPECT_FALSE(Frame().IsIconic());
    EXPECT_TRUE(CatWindow().Timers().IsRunning(kCatTimerId));
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(Frame().GetWindowPlacement(&wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(wp.rcNormalPosition, (RECT{40, 50, 560, 470}));
    Stop();
    // What is stored again is the normal show command.
    const std::string text = Stored("WindowPos");
    // rfind with position 0 can match only at the very start, so this tests the prefix: the show
    // command has gone from 0 to 1.
    EXPECT_EQ(text.rfind("0,1,", 0), 0u) << text;
}

// A terminal named as the picture: reading it would wait for someone to type
// (the test would hang); start-up goes on with the grey field and keeps the
// path as it was.
TEST_F(ShellTest, ATerminalAsThePictureNeverBlocksStartUp) {
    int master = -1, slave = -1;
    char name[256] = {};
    // Fills `name` with the path of the terminal's slave side. Nothing is ever written to the
    // master, so a read from that path would find no data and block. Both ends stay open until
    // after Stop, which keeps the path valid for the whole run.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    Store("BackgroundPicturePath", name);
    Start();
    EXPECT_TRUE(Frame().IsWindowVisible());
    EXPECT_TRUE(CatWindow().Timers().IsRunning(kCatTimerId));
    EXPECT_EQ(m_app->m_strBackgroundPicturePath, name);
    Stop();
    ::close(slave);
    ::close(master);
}

TEST_F(ShellTest, StoppingDesktopModeWithoutItRunningDoesNothing) {
    Start();
    const int items = SystemMenu().GetMenuItemCount();
    // No desktop timer is running here. The call must not remove items from the system menu, which
    // still holds just its standard entries.
    m_app->StopDesktopCat();
    EXPECT_EQ(SystemMenu().GetMenuItemCount(), items);
    EXPECT_FALSE(g_bDesktopStopped) << "the flag is set only by a real stop";
}

namespace {

// What each dialog command opens, by its window title.
const struct {
    UINT id;
    const char* title;
} kDialogCommands[] = {
    {ID_CAT_SETTINGS, "Purrl! Settings"}, {ID_CAT_SOUND, "Sound"},        {ID_CAT_COLOR, "Color"},
    {ID_CAT_BACKGROUND, "Background"},    {ID_APP_ABOUT, "About Purrl!"},
};

// The action of command `id` in the frame's menu bar; null when none has it.
QAction* MenuBarAction(FrameWnd& frame, UINT id) {
    for (QAction* top : FrameAccess::Widget(frame)->menuBar()->actions())
        if (QMenu* popup = top->menu())
            for (QAction* a : popup->actions())
                if (ActionCommand(a) == id) return a;
    return nullptr;
}

// Chooses the action of command `id` once a popup opens.
void ChooseWhenPopupOpens(UINT id) {
    window_test::WhenPopupOpens([id](QMenu* menu) -> QAction* {
        for (QAction* a : menu->actions())
            if (ActionCommand(a) == id) return a;
        return nullptr;
    });
}

// Notes the title of the dialog that opens, and closes it with Escape.
void CloseDialogWhenItOpens(std::string* title) {
    window_test::WhenDialogOpens([title](QWidget* w) {
        *title = w->windowTitle().toStdString();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Delivered straight to the dialog, so it does not matter which of its controls has the
        // focus.
        QApplication::sendEvent(w, &esc);
    });
}

}  // namespace

TEST_F(ShellTest, EveryCommandOfEveryMenuReachesItsHandler) {
    Start();
    // The menu bar: the popups' own actions.
    auto barAction = [&](UINT id) { return MenuBarAction(Frame(), id); };
    for (const auto& c : kDialogCommands) {
        // The menu bar.
        std::string title;
        // The hook has to be waiting before the action is triggered, because the dialog may open
        // within that call and would then stay up with nothing to close it.
        CloseDialogWhenItOpens(&title);
        QAction* a = barAction(c.id);
        ASSERT_NE(a, nullptr) << c.id;
        a->trigger();
        Pump(500, [&] { return !title.empty(); });
        EXPECT_EQ(title, c.title) << "menu bar, " << c.id;

        // The cat window's context menu, which holds all but About.
        if (c.id != ID_APP_ABOUT) {
            title.clear();
            CloseDialogWhenItOpens(&title);
            ChooseWhenPopupOpens(c.id);
            ViewAccess::RButtonDown(CatWindow(), 0, POINT{20, 20});
            Pump(800, [&] { return !title.empty(); });
            EXPECT_EQ(title, c.title) << "context menu, " << c.id;
        }

        // The notification icon's menu.
        title.clear();
        CloseDialogWhenItOpens(&title);
        // Two hooks are set for this one click: this one picks the entry in the popup, and the one
        // above closes the dialog which that choice opens.
        ChooseWhenPopupOpens(c.id);
        Frame().SendMessage(WM_USER, IDR_TRAY, WM_RBUTTONUP);
        Pump(800, [&] { return !title.empty(); });
        EXPECT_EQ(title, c.title) << "tray menu, " << c.id;
    }
    // Track from each menu that holds it flips the trail.
    const BOOL before = m_app->m_pCat->m_bTracking;
    barAction(ID_CAT_TRACK)->trigger();
    Pump(100);
    EXPECT_NE(m_app->m_pCat->m_bTracking, before);
    ChooseWhenPopupOpens(ID_CAT_TRACK);
    ViewAccess::RButtonDown(CatWindow(), 0, POINT{20, 20});
    Pump(300, [&] { return m_app->m_pCat->m_bTracking == before; });
    EXPECT_EQ(m_app->m_pCat->m_bTracking, before);
    ChooseWhenPopupOpens(ID_CAT_TRACK);
    Frame().SendMessage(WM_USER, IDR_TRAY, WM_RBUTTONUP);
    Pump(300, [&] { return m_app->m_pCat->m_bTracking != before; });
    EXPECT_NE(m_app->m_pCat->m_bTracking, before);
    // Open Purrl! Window from the tray menu, in desktop mode.
    Minimise();
    // Waits until the window is really hidden, so that its being visible at the end can be put
    // down to the chosen command.
    Pump(700, [&] { return !Frame().IsWindowVisible(); });
    ChooseWhenPopupOpens(ID_TRAY_OPEN);
    Frame().SendMessage(WM_USER, IDR_TRAY, WM_RBUTTONUP);
    Pump(800, [&] { return Frame().IsWindowVisible(); });
    EXPECT_TRUE(Frame().IsWindowVisible());
}

TEST_F(ShellTest, CloseFromTheMenuBarAndFromTheTrayMenuEndsTheRun) {
    // Each way of closing needs its own complete run, since the first one ends the program.
    for (bool fromTray : {false, true}) {
        Start();
        if (fromTray) {
            ChooseWhenPopupOpens(ID_APP_EXIT);
            Frame().SendMessage(WM_USER, IDR_TRAY, WM_RBUTTONUP);
        } else {
            if (QAction* a = MenuBarAction(Frame(), ID_APP_EXIT)) a->trigger();
        }
        Pump(800, [&] { return !Frame().IsWindow(); });
        EXPECT_FALSE(Frame().IsWindow()) << (fromTray ? "tray" : "menu bar");
        // Repeats the shutdown from Stop but sends no WM_CLOSE: the menu command alone has to have
        // closed the window. Resetting m_app clears the way for the next round's Start and tells
        // TearDown there is nothing left to stop.
        m_app->ExitInstance();
        m_app.reset();
        // As in Stop, one short turn of the event loop uses up the quit request from the closed
        // main window; otherwise the tray menu of the next round would not open.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}

TEST_F(ShellTest, SettingsConfirmedInDesktopModeRestartTheDesktopTimer) {
    Start();
    Minimise();
    Pump(700, [&] { return !Frame().IsWindowVisible(); });
    const UINT before = m_app->m_nDesktopTimer;
    ASSERT_NE(before, 0u);
    window_test::WhenDialogOpens([](QWidget* w) {
        // The frequency box: 300, then OK with Enter.
        auto edits = w->findChildren<QLineEdit*>();
        // Inside the callback a failed ASSERT returns from the callback only; the test then goes
        // on, and the frequency check at the end fails.
        ASSERT_FALSE(edits.isEmpty());
        edits[0]->setFocus();
        // Selecting the old text first makes the typed digits replace it; otherwise they would be
        // added to the number already there.
        edits[0]->selectAll();
        QTest::keyClicks(edits[0], "300");
        QTest::keyClick(edits[0], Qt::Key_Return);
    });
    ChooseWhenPopupOpens(ID_CAT_SETTINGS);
    Frame().SendMessage(WM_USER, IDR_TRAY, WM_RBUTTONUP);
    // The new frequency shows that the dialog was accepted. The checks that follow make sure that
    // confirming it neither ended desktop mode nor brought the window back.
    Pump(1000, [&] { return m_app->m_pCat->m_nUpdateFrequency == 300; });
    EXPECT_EQ(m_app->m_pCat->m_nUpdateFrequency, 300u);
    EXPECT_NE(m_app->m_nDesktopTimer, 0u);
    EXPECT_FALSE(Frame().IsWindowVisible());
}
