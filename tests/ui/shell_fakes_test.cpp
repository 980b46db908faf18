// The program's start-up, desktop mode, Settings command and shutdown over
// the recording native side: no display, so these also run under the
// sanitizers. What only the toolkit can show (widgets, menus and dialogs on
// screen) is tested with it, in shell_test.cpp.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../window/dialog/dialog_fakes.h"
#include "app/purrl_app.h"
#include "engine/desktop_finder.h"
#include "platform/module/module.h"
#include "platform/window/dialog/dialog.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/window/timer.h"
#include "res/resource_ids.h"
#include "shell_fixture.h"
#include "tests/fakes/native_fakes.h"
#include "ui/main_frame.h"

using namespace platform::window;

namespace {

const std::vector<std::string> kAppendedSystemItems = {
    "-", "S&ettings...", "S&ound...", "Co&lor...", "&Track", "-", "&About..."};

class ShellFakesTest : public ::testing::Test {
public:
    void SetUp() override {
        fakes::Reset();
        m_config = shell_test::PrivateConfig("purrl-shell-");
        SetResourceModule(platform::module::GetModuleHandleA(nullptr));
        g_bDesktopStopped = FALSE;
    }
    void TearDown() override {
        if (m_app) Stop();
        std::filesystem::remove_all(m_config);
    }

    void Start(int nCmdShow = SW_SHOWNORMAL) {
        ASSERT_NO_FATAL_FAILURE(shell_test::StartProgram(m_app, m_sound, nCmdShow));
        fakes::RunPosted();
    }
    // Close as the user does, the loop's end, then the shutdown sequence.
    void Stop() {
        if (m_app->m_pMainWnd && m_app->m_pMainWnd->IsWindow())
            m_app->m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
        EXPECT_EQ(RunMessageLoop(), 0);
        m_app->ExitInstance();
        m_app.reset();
        fakes::ClearQuit();
    }

    CMainFrame& Frame() { return static_cast<CMainFrame&>(*m_app->m_pMainWnd); }
    fakes::FrameRecord& Window() { return *fakes::Frame(Frame()); }
    View& CatWindow() { return *Frame().GetActiveView(); }
    std::vector<std::string> SystemMenuTexts() {
        std::vector<std::string> out;
        for (const MenuItem& i : Frame().GetSystemMenu(FALSE)->Items())
            out.push_back(i.IsSeparator() ? "-" : i.text);
        return out;
    }
    void Minimise() {
        Frame().SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        fakes::RunPosted();
    }
    bool InDesktopMode() const { return m_app->m_nDesktopTimer != 0; }

    std::filesystem::path m_config;
    shell_test::FakeSound m_sound;
    std::unique_ptr<CPurrlApp> m_app;
};

TEST_F(ShellFakesTest, StartUpShowsThePaintedWindowWithTheCatTimerTheTrayIconAndCtrlQ) {
    Start();
    EXPECT_EQ(m_sound.played, (std::vector<std::string>{"SND_1"})) << "the start sound";
    EXPECT_EQ(Window().title, "Purrl!");
    EXPECT_TRUE(Window().visible);
    EXPECT_FALSE(Window().iconic);
    EXPECT_FALSE(Window().menuBar.empty());
    ASSERT_NE(Frame().GetMenu(), nullptr);
    EXPECT_EQ(Frame().GetMenu()->GetMenuState(ID_CAT_DESKTOP_HELPER, MF_BYCOMMAND),
              kMenuItemNotFound)
        << "the desktop helper's item is GNOME's alone";
    EXPECT_NE(Frame().GetMenu()->GetMenuState(ID_CAT_TRACK, MF_BYCOMMAND), kMenuItemNotFound);
    EXPECT_EQ(Window().shortcuts[ID_APP_EXIT], "Ctrl+Q");
    EXPECT_EQ(CatWindow().Timers().Interval(kCatTimerId), 120u);
    EXPECT_FALSE(InDesktopMode());
    EXPECT_TRUE(fakes::Tray().shown);
    EXPECT_EQ(fakes::Tray().watcher, &Frame());
    // The cat window fills the client area and was painted at its showing.
    const SIZE client{Window().frame.right - Window().frame.left,
                      Window().frame.bottom - Window().frame.top};
    EXPECT_EQ(CatWindow().BackingStore().Width(), client.cx);
    EXPECT_EQ(CatWindow().BackingStore().Height(), client.cy);
    EXPECT_TRUE(CatWindow().UpdateRegion().IsEmpty());
    EXPECT_EQ(SystemMenuTexts().size(), 7u) << "the first showing does not start desktop mode";
}

// The desktop's helper going away while the cat is out (GNOME Shell's
// extension turned off): the window comes back as from the tray, with the
// cat in it.
TEST_F(ShellFakesTest, TheSurfaceLostInDesktopModeBringsTheWindowBack) {
    Start();
    Minimise();
    ASSERT_TRUE(InDesktopMode());
    ASSERT_FALSE(Window().visible);
    fakes::LoseSurface();
    fakes::RunPosted();
    EXPECT_FALSE(InDesktopMode());
    EXPECT_FALSE(fakes::LastSurface()->shown);
    EXPECT_TRUE(Window().visible);
    EXPECT_FALSE(Window().iconic);
    EXPECT_EQ(CatWindow().Timers().Interval(kCatTimerId), 120u);
}

TEST_F(ShellFakesTest, MinimisingRunsTheCatOnTheDesktopAndOpeningTheWindowBringsItBack) {
    Start();
    const std::vector<std::string> standard = SystemMenuTexts();
    for (int round = 1; round <= 2; ++round) {
        Minimise();
        ASSERT_TRUE(InDesktopMode()) << round;
        EXPECT_EQ(ThreadTimerInterval(m_app->m_nDesktopTimer), 120u);
        EXPECT_FALSE(CatWindow().Timers().IsRunning(kCatTimerId));
        EXPECT_TRUE(fakes::LastSurface()->shown);
        EXPECT_FALSE(Window().visible) << "hidden: the tray icon is the way back";
        std::vector<std::string> expected = standard;
        expected.insert(expected.end(), kAppendedSystemItems.begin(), kAppendedSystemItems.end());
        EXPECT_EQ(SystemMenuTexts(), expected);
        // The desktop timer drives the cat over the surface.
        const POINT before = m_app->m_pCat->m_ptPos;
        fakes::SetPointer(before.x < 640 ? POINT{1200, 700} : POINT{40, 40});
        fakes::Advance(1200);
        EXPECT_NE(m_app->m_pCat->m_ptPos, before) << "the cat chased the pointer on the desktop";

        Frame().SendMessage(WM_COMMAND, ID_TRAY_OPEN, 0);
        fakes::RunPosted();
        EXPECT_FALSE(InDesktopMode());
        EXPECT_TRUE(g_bDesktopStopped);
        EXPECT_FALSE(fakes::LastSurface()->shown);
        EXPECT_EQ(fakes::LastSurface()->hides, round);
        EXPECT_EQ(CatWindow().Timers().Interval(kCatTimerId), 120u);
        EXPECT_TRUE(Window().visible);
        EXPECT_EQ(SystemMenuTexts(), standard);
    }
}

TEST_F(ShellFakesTest, StartedForTheDesktopGoesStraightThere) {
    Start(SW_SHOWMINIMIZED);
    EXPECT_TRUE(InDesktopMode());
    EXPECT_FALSE(CatWindow().Timers().IsRunning(kCatTimerId));
    EXPECT_TRUE(Window().iconic);
    EXPECT_FALSE(Window().visible);
}

TEST_F(ShellFakesTest, CloseEndsTheLoopAndTheNextStartComesBackWhereTheWindowWas) {
    Start();
    Frame().SetWindowPos(HWND_TOP, 200, 150, 500, 400, SWP_NOZORDER);
    fakes::RunPosted();
    Frame().SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_FALSE(Frame().IsWindow());
    EXPECT_EQ(RunMessageLoop(), 0) << "the closed main window ends the loop";
    EXPECT_TRUE(fakes::QuitPosted());
    m_app->ExitInstance();
    m_app.reset();
    fakes::ClearQuit();
    const std::string stored = shell_test::Stored("WindowPos");
    EXPECT_NE(stored.find("200,150,700,550"), std::string::npos) << stored;

    Start();
    EXPECT_EQ(Window().frame, (RECT{200, 150, 700, 550}));
    EXPECT_TRUE(Window().visible);
    EXPECT_EQ(CatWindow().Timers().Interval(kCatTimerId), 120u);
}

TEST_F(ShellFakesTest, ClosingInDesktopModeStartsTheNextRunOnTheDesktop) {
    Start();
    Minimise();
    Stop();
    Start();
    EXPECT_TRUE(InDesktopMode());
    EXPECT_FALSE(CatWindow().Timers().IsRunning(kCatTimerId));
}

// A session without a desktop mode (a Wayland compositor with no layer
// shell or no pointer source): a minimise only minimises, the window waits
// in the taskbar with the tray icon beside it, and nothing is put up over
// the user's windows; a start for the desktop, asked for or stored, comes up
// in the window.
TEST_F(ShellFakesTest, WithoutADesktopModeAMinimiseOnlyMinimises) {
    fakes::SetDesktopModeAvailable(false);
    Start();
    const std::vector<std::string> standard = SystemMenuTexts();
    Minimise();
    EXPECT_FALSE(InDesktopMode());
    EXPECT_EQ(fakes::LastSurface()->shows, 0);
    EXPECT_TRUE(Window().iconic);
    EXPECT_TRUE(Window().visible) << "in the taskbar, not hidden away";
    EXPECT_TRUE(fakes::Tray().shown);
    EXPECT_FALSE(CatWindow().Timers().IsRunning(kCatTimerId)) << "nobody sees the cat";
    EXPECT_EQ(SystemMenuTexts(), standard);
    Frame().SendMessage(WM_COMMAND, ID_TRAY_OPEN, 0);
    fakes::RunPosted();
    EXPECT_FALSE(Window().iconic);
    EXPECT_EQ(CatWindow().Timers().Interval(kCatTimerId), 120u);

    // Closed minimised: the next start would go to the desktop.
    Minimise();
    Stop();
    for (const int cmd : {SW_SHOWNORMAL, SW_SHOWMINIMIZED}) {
        SCOPED_TRACE(cmd);
        Start(cmd);
        EXPECT_FALSE(InDesktopMode());
        EXPECT_EQ(fakes::LastSurface()->shows, 0);
        EXPECT_TRUE(Window().visible);
        EXPECT_FALSE(Window().iconic);
        EXPECT_EQ(CatWindow().Timers().Interval(kCatTimerId), 120u);
        Stop();
    }
}

// The frequency set in Settings is what the running timer beats at: the cat
// window's in the window, the desktop timer on the desktop.
TEST_F(ShellFakesTest, SettingsConfirmedRestartTheTimerThatRuns) {
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop mode" : "in the window");
        Start();
        if (desktop) Minimise();
        dialog_fakes::ScriptedRunner runner;
        runner.script = [](CDialog& d) {
            d.UserType(IDC_FREQ_EDIT, "300");
            d.UserClick(IDOK);
        };
        // Chosen from the tray icon's menu, as the user does in desktop mode.
        fakes::ChooseInNextPopup(ID_CAT_SETTINGS);
        Frame().SendMessage(WM_USER, IDR_TRAY, WM_RBUTTONUP);
        fakes::RunPosted();
        EXPECT_EQ(runner.runs, 1);
        EXPECT_EQ(m_app->m_pCat->m_nUpdateFrequency, 300u);
        EXPECT_EQ(InDesktopMode(), desktop);
        if (desktop) {
            EXPECT_EQ(ThreadTimerInterval(m_app->m_nDesktopTimer), 300u);
            EXPECT_FALSE(Window().visible) << "the window stays hidden";
            EXPECT_FALSE(CatWindow().Timers().IsRunning(kCatTimerId));
        } else {
            EXPECT_EQ(CatWindow().Timers().Interval(kCatTimerId), 300u);
        }
        Stop();
    }
}

// The sleeping cat's timer sleeps through the ticks that only count; each
// thing that could make one of them do more wakes it first.
struct Waker {
    const char* what;
    bool desktop;  // in desktop mode, else in the window
    std::function<void(ShellFakesTest&, CPurrlApp&)> act;
    bool wakes = true;
};

void PrintTo(const Waker& w, std::ostream* os) {
    *os << w.what;
}

class CatWakers : public ShellFakesTest, public ::testing::WithParamInterface<Waker> {
protected:
    bool CatTimerSleeps() {
        return InDesktopMode() ? ThreadTimerSleeping(m_app->m_nDesktopTimer)
                               : CatWindow().Timers().IsSleeping(kCatTimerId);
    }
    // The pointer rests in the middle of where the cat runs, after a move
    // heard from the mouse; the cat runs there and falls asleep.
    void PutTheCatToSleep() {
        const RECT f = Window().frame;
        m_rest = InDesktopMode() ? POINT{640, 400}
                                 : POINT{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
        fakes::SetPointer(m_rest);
        fakes::Advance(1000);
        fakes::SetPointer(POINT{m_rest.x + 1, m_rest.y});
        fakes::Advance(20000);
    }
    POINT m_rest{};
};

TEST_P(CatWakers, WakeTheSleepingCatsTimer) {
    const Waker& w = GetParam();
    Start();
    if (w.desktop) Minimise();
    PutTheCatToSleep();
    ASSERT_GE(m_app->m_pCat->m_nState, 8) << "asleep";
    ASSERT_TRUE(CatTimerSleeps());
    w.act(*this, *m_app);
    fakes::RunPosted();
    EXPECT_EQ(CatTimerSleeps(), !w.wakes);
}

void MoveThePointer(ShellFakesTest&, CPurrlApp&) {
    fakes::SetPointer(POINT{40, 40});
}
void NewMonitors(ShellFakesTest&, CPurrlApp& app) {
    app.GetDesktop().SetMonitors({RECT{0, 0, 1280, 800}, RECT{1280, 0, 2560, 1024}});
}
void NewWorkAreas(ShellFakesTest&, CPurrlApp& app) {
    app.GetDesktop().SetWorkAreas({RECT{0, 0, 1280, 760}});
}
void Track(ShellFakesTest& t, CPurrlApp&) {
    t.Frame().SendMessage(WM_COMMAND, ID_CAT_TRACK, 0);
}
void ConfirmSettings(ShellFakesTest& t, CPurrlApp&) {
    dialog_fakes::ScriptedRunner runner;
    runner.script = [](CDialog& d) { d.UserClick(IDOK); };
    t.Frame().SendMessage(WM_COMMAND, ID_CAT_SETTINGS, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, CatWakers,
    ::testing::Values(
        Waker{"the pointer moved", false, MoveThePointer},
        Waker{"the window moved", false,
              [](ShellFakesTest& t, CPurrlApp&) {
                  t.Frame().SetWindowPos(HWND_TOP, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
              }},
        Waker{"the monitors changed", false, NewMonitors},
        Waker{"the work areas changed", false, NewWorkAreas},
        Waker{"a click in the cat window", false,
              [](ShellFakesTest& t, CPurrlApp&) {
                  NativeViewEvents::LButtonDown(t.CatWindow(), 0, POINT{10, 10});
              }},
        Waker{"Track", false, Track}, Waker{"Settings", false, ConfirmSettings},
        // A move that raises no event is not heard; the cat's ticks looked
        // at every tick until a heard move proved them heard.
        Waker{"the pointer put somewhere by a program", false,
              [](ShellFakesTest&, CPurrlApp&) {
                  fakes::WarpPointer(POINT{40, 40});
              },
              false},
        Waker{"on the desktop: the pointer moved", true, MoveThePointer},
        Waker{"on the desktop: the monitors changed", true, NewMonitors},
        Waker{"on the desktop: the work areas changed", true, NewWorkAreas},
        Waker{"on the desktop: the surface's geometry changed", true,
              [](ShellFakesTest&, CPurrlApp& app) {
                  if (Window* s = FindDesktopSurface(app.GetDesktop(), app.m_nPlatform).pWindow)
                      s->SetGeometry(RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768});
              }},
        Waker{"on the desktop: Track", true, Track},
        Waker{"on the desktop: Settings", true, ConfirmSettings}),
    [](const ::testing::TestParamInfo<Waker>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
