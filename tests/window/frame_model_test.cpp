// The frame's rules over the recording native side: placement on the
// screens there are, size notifications, system commands and the messages
// posted to a window.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/message.h"
#include "platform/window/native.h"
#include "platform/window/placement.h"
#include "tests/fakes/native_fakes.h"

using namespace platform::window;

namespace {

// Checks the frame's rules without a real window system. Two placement functions are tried on
// tables of rectangles and states; the rest drives a FrameWnd whose native side is a fake that
// records what it is asked. SetUp clears the fakes and creates the window, a test then shows,
// hides, commands or posts to it, and fakes::RunPosted() plays the turn of the message loop that
// delivers what is waiting.
constexpr RECT kScreen{0, 0, 1280, 800};
constexpr RECT kRightScreen{1280, 0, 2560, 1024};

// A rectangle stays put if enough of it is seen: at 900 to 1540 on a screen 1280 wide, 380 of 640
// units show. At 1000 to 1640 only 280 do, so it moves left by 360, just far enough to fit. A
// title bar above the screen is brought down even though nearly all the window shows.
TEST(SaneNormalRect, KeepsWhatTheScreensShowAndBringsTheRestHome) {
    const struct {
        const char* what;
        RECT stored;
        std::vector<RECT> screens;
        // Nothing means the stored rectangle has no area and cannot be used. A usable one with no
        // screen to go on keeps its size and moves to the origin.
        std::optional<RECT> placed;
    } cases[] = {
        {"well shown", {100, 100, 740, 580}, {kScreen}, RECT{100, 100, 740, 580}},
        {"hanging over an edge by less than half",
         {900, 100, 1540, 580},
         {kScreen},
         RECT{900, 100, 1540, 580}},
        {"mostly off the edge: the shortest move",
         {1000, 100, 1640, 580},
         {kScreen},
         RECT{640, 100, 1280, 580}},
        {"title bar above the screen", {100, -10, 740, 470}, {kScreen}, RECT{100, 0, 740, 480}},
        {"on a monitor that has gone", {3000, 100, 3640, 580}, {kScreen}, RECT{0, 0, 640, 480}},
        {"larger than every screen", {-50, -50, 3000, 2000}, {kScreen}, kScreen},
        {"below the second screen",
         {1300, 900, 1900, 1300},
         {kScreen, kRightScreen},
         RECT{1300, 624, 1900, 1024}},
        {"the far ends of the integers", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {kScreen}, kScreen},
        {"no screen at all", {100, 100, 740, 580}, {}, RECT{0, 0, 640, 480}},
        {"empty", {10, 10, 10, 50}, {kScreen}, std::nullopt},
        {"inverted", {50, 50, 10, 10}, {kScreen}, std::nullopt},
    };
    // In the row with the far ends of the integers the width is 4294967295, more than an int
    // holds, so sizes have to be worked out in a wider type.
    for (const auto& c : cases) EXPECT_EQ(SaneNormalRect(c.stored, c.screens), c.placed) << c.what;
}

// A window shown minimised again after a hide must be mapped minimised
// whatever the toolkit has heard of the window manager meanwhile: any
// geometry given to a minimised native window asks for the normal state.
TEST(PlacementBeforeMap, AMinimisedWindowShownMinimisedGetsNoGeometry) {
    // The rows follow one order of choice. A minimised window that stays minimised is left alone,
    // whatever is known of its decoration. Otherwise the client rectangle is given if the
    // decoration is known but the toolkit does not have it, and the frame position in the cases
    // that remain.
    const struct {
        const char* what;
        int show;
        bool minimised, decorationKnown, toolkitHasDecoration;
        MapPlacement placed;
    } cases[] = {
        {"minimised show, the withdrawal not yet heard of", SW_SHOWMINNOACTIVE, true, true, true,
         MapPlacement::Keep},
        {"minimised show, the withdrawal heard of", SW_SHOWMINNOACTIVE, true, true, false,
         MapPlacement::Keep},
        {"plain show of a minimised window", SW_SHOW, true, true, false, MapPlacement::Keep},
        {"minimised show, no decoration known", SW_MINIMIZE, true, false, false,
         MapPlacement::Keep},
        {"restored", SW_RESTORE, true, true, false, MapPlacement::ClientRect},
        {"minimised show of a normal window", SW_SHOWMINIMIZED, false, true, true,
         MapPlacement::FramePosition},
        {"first map, decoration learnt", SW_SHOWMINIMIZED, false, true, false,
         MapPlacement::ClientRect},
        {"first map, no decoration known", SW_SHOWNORMAL, false, false, false,
         MapPlacement::FramePosition},
        {"mapped before", SW_SHOWNORMAL, false, true, true, MapPlacement::FramePosition},
    };
    for (const auto& c : cases) {
        // Needs the command and the present state together: SW_SHOW keeps a minimised window
        // minimised, while SW_RESTORE brings it back, and the two rows differ in nothing else.
        const bool iconic = ShowMapsIconic(c.show, c.minimised);
        EXPECT_EQ(
            PlacementBeforeMap(iconic, c.minimised, c.decorationKnown, c.toolkitHasDecoration),
            c.placed)
            << c.what;
    }
}

// A frame that notes what it is told.
class NotingFrame : public FrameWnd {
public:
    struct Size {
        UINT type;
        int cx, cy;
        // Lets whole vectors of sizes be compared in one expectation.
        bool operator==(const Size&) const = default;
    };
    std::vector<Size> sizes;
    int closes = 0;

protected:
    void OnSize(UINT type, int cx, int cy) override { sizes.push_back({type, cx, cy}); }
    void OnClose() override {
        ++closes;
        // The base class does the actual closing. Without this call SC_CLOSE would be counted but
        // the window would live on.
        FrameWnd::OnClose();
    }
};

class FrameModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before Create so that the new window starts from clean fakes, with nothing left
        // waiting from an earlier test.
        fakes::Reset();
        ASSERT_TRUE(frame.Create("test", 95));
    }
    NotingFrame frame;
};

TEST_F(FrameModelTest, OneSizeNotificationForEachChangeOfStateOrSize) {
    frame.ShowWindow(SW_SHOWNORMAL);
    // The window is already shown at this size, so this call must add no notification: five calls
    // give four entries.
    frame.ShowWindow(SW_SHOW);
    fakes::RunPosted();
    frame.ShowWindow(SW_MINIMIZE);
    fakes::RunPosted();
    frame.ShowWindow(SW_RESTORE);
    fakes::RunPosted();
    // SWP_NOMOVE makes the two zeros count for nothing; only the size changes.
    frame.SetWindowPos(HWND_TOP, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    fakes::RunPosted();
    EXPECT_EQ(frame.sizes, (std::vector<NotingFrame::Size>{{SIZE_RESTORED, 640, 480},
                                                           {SIZE_MINIMIZED, 0, 0},
                                                           {SIZE_RESTORED, 640, 480},
                                                           {SIZE_RESTORED, 300, 200}}));
}

TEST_F(FrameModelTest, SystemCommandsShowOrCloseTheWindow) {
    const struct {
        UINT command;
        std::vector<int> shows;
    } cases[] = {
        {SC_MINIMIZE, {SW_MINIMIZE}},
        {SC_MAXIMIZE, {SW_SHOWMAXIMIZED}},
        {SC_RESTORE | 0x2, {SW_RESTORE}},  // the low bits are the system's own
        {SC_MOVE, {}},
    };
    for (const auto& c : cases) {
        // One frame serves all the rows, so the shows of the row before have to go first.
        fakes::Frame(frame)->shows.clear();
        frame.SendMessage(WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(fakes::Frame(frame)->shows, c.shows) << c.command;
    }
    // Kept out of the table and left to the end, because it destroys the window that the rows
    // need.
    frame.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(frame.closes, 1);
    EXPECT_FALSE(frame.IsWindow());
}

TEST_F(FrameModelTest, PlacementRecordsTheStateAndRefusesAForeignRecord) {
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    frame.ShowWindow(SW_MINIMIZE);
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(frame.GetWindowPlacement(&wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The window was maximised before it was minimised, and the record has to remember that for a
    // later restore.
    EXPECT_EQ(wp.flags, WPF_RESTORETOMAXIMIZED);

    WINDOWPLACEMENT foreign{};
    // The Win32 record is 44 bytes long: three 4-byte numbers, two points of 8 bytes and a
    // rectangle of 16. Any other length marks a foreign record, and 40 is refused although its
    // rectangle is good.
    foreign.length = 40;
    foreign.rcNormalPosition = RECT{10, 10, 300, 300};
    EXPECT_FALSE(frame.SetWindowPlacement(&foreign));
    foreign.length = 44;
    foreign.showCmd = SW_SHOWNORMAL;
    EXPECT_TRUE(frame.SetWindowPlacement(&foreign));
    EXPECT_EQ(frame.GetWindowRect(), (RECT{10, 10, 300, 300}));
    // The frame was minimised until now, so the accepted record changes its state as well as its
    // place.
    EXPECT_FALSE(frame.IsIconic());
}

// xfwm4 and marco rewrite the state of a window once the program has
// withdrawn it; minimised it stays, until the program itself shows it.
TEST_F(FrameModelTest, AWindowHiddenMinimisedStaysMinimisedWhateverTheWindowManagerWrites) {
    const struct {
        const char* what;
        bool iconic, zoomed;
        int show;  // the program's show that follows
        bool iconicAfter;
    } cases[] = {
        {"minimised state taken off, the tray went", false, false, SW_SHOWMINNOACTIVE, true},
        {"marked normal, a plain show", false, false, SW_SHOW, true},
        {"marked maximised, the tray's open", false, true, SW_SHOWNORMAL, false},
        {"left minimised, restored", true, false, SW_RESTORE, false},
    };
    for (const auto& c : cases) {
        // Gives every row the same start, since the row before may have left the window minimised.
        // Being normal just before the minimise is also why the flags below must be 0.
        frame.ShowWindow(SW_SHOWNORMAL);
        frame.ShowWindow(SW_MINIMIZE);
        fakes::RunPosted();
        frame.ShowWindow(SW_HIDE);
        fakes::RunPosted();
        // Forgets the sizes reported on the way here, so that any entry found below comes from the
        // window manager's write or from the second hide.
        frame.sizes.clear();
        fakes::WindowManagerWrites(frame, c.iconic, c.zoomed);
        fakes::RunPosted();
        EXPECT_TRUE(frame.IsIconic()) << c.what;
        EXPECT_FALSE(frame.IsZoomed()) << c.what;
        EXPECT_FALSE(frame.IsWindowVisible()) << c.what;
        WINDOWPLACEMENT wp{};
        ASSERT_TRUE(frame.GetWindowPlacement(&wp));
        EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED)) << c.what;
        // Holds for the row marked maximised too: what is written to a hidden window must not turn
        // into a wish to be restored maximised.
        EXPECT_EQ(wp.flags, 0u) << c.what;
        frame.ShowWindow(SW_HIDE);
        EXPECT_TRUE(frame.IsIconic()) << c.what << ": hidden again";
        EXPECT_TRUE(frame.sizes.empty()) << c.what;

        frame.ShowWindow(c.show);
        fakes::RunPosted();
        EXPECT_EQ(frame.IsIconic(), c.iconicAfter ? TRUE : FALSE) << c.what << ", shown";
        // A window still minimised has not changed its size state and reports nothing; one that
        // comes back to normal must report it.
        EXPECT_EQ(frame.sizes.empty(), c.iconicAfter) << c.what << ", shown";
    }
}

TEST_F(FrameModelTest, PostedMessagesDieWithTheWindowTheyWerePostedTo) {
    int heard = 0;
    frame.OnMessage(WM_USER + 1, [&](WPARAM, LPARAM) {
        ++heard;
        return LRESULT{0};
    });
    frame.PostMessage(WM_USER + 1, 0, 0);
    EXPECT_EQ(heard, 0) << "not before the loop runs";
    fakes::RunPosted();
    EXPECT_EQ(heard, 1);

    // Left waiting on purpose: the window goes away before the loop gets to the message.
    frame.PostMessage(WM_USER + 1, 0, 0);
    frame.DestroyWindow();
    // The same C++ object gets a second window, so a check that the object still exists would not
    // be enough. The message has to be tied to the window it was posted to.
    ASSERT_TRUE(frame.Create("again", 95));
    fakes::RunPosted();
    EXPECT_EQ(heard, 1) << "the first window's message does not reach the second";
    frame.DestroyWindow();
    // With no window there is nobody to post to: the call does nothing, and running the loop
    // afterwards finds nothing to deliver.
    frame.PostMessage(WM_USER + 1, 0, 0);
    fakes::RunPosted();
    EXPECT_EQ(heard, 1) << "nothing is posted to no window";
}

}  // namespace
