// Popup menus at a point and the menu bar: update handlers run as a popup
// opens, chosen items come back as routed commands.
#include <gtest/gtest.h>

#include <QMenuBar>

#include "platform/window/frame.h"
#include "platform/window/popup_menu.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/view.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;
using window_test::WhenPopupOpens;

namespace {

// One top-level popup, which the tests fetch with GetSubMenu(0). Positions inside it count the
// separator: 0 is 32780, 1 the separator, 2 is 32772. No handler in the fixture takes 40000, so
// that item shows what happens to a command nobody handles.
const char kTray[] =
    "popup \"&Tray\"\n"
    "  item 32780 \"Open Purrl! &Window\"\n"
    "  separator\n"
    "  item 32772 \"S&ound...\"\n"
    "  item 32779 \"&Background...\"\n"
    "  item 32773 \"&Track\"\n"
    "  item 40000 \"Nobody\"\n"
    "end\n";

// A frame with an active view and an application target, each handling part of the tray's
// commands. 32773 has a handler in both the view and the application, so the entry in `ran` tells
// which of them was reached; the other ids have a single handler. The frame window is created but
// not shown here.
struct RouteFixture : ::testing::Test {
    FrameWnd frame;
    View view;
    CommandTarget app;
    bool soundAvailable = false;
    bool tracking = true;
    std::vector<std::string> ran;

    void SetUp() override {
        frame.SetActiveView(&view);
        frame.SetApplicationTarget(&app);
        ASSERT_TRUE(frame.Create("Purrl!", 95));
        frame.Commands().OnCommand(32780, [this] { ran.push_back("frame:open"); });
        view.Commands().OnCommand(32773, [this] { ran.push_back("view:track"); });
        // The handler reads `tracking` when it is called, so a test can change the answer between
        // two openings.
        view.Commands().OnUpdateCommandUI(32773, [this](CCmdUI* ui) { ui->SetCheck(tracking); });
        app.OnCommand(32773, [this] { ran.push_back("app:track"); });
        app.OnCommand(32772, [this] { ran.push_back("app:sound"); });
        app.OnUpdateCommandUI(32772, [this](CCmdUI* ui) { ui->Enable(soundAvailable); });
        app.OnCommand(32779, [this] { ran.push_back("app:background"); });
    }
};

// The text must match exactly, ampersand included. A null result handed back to WhenPopupOpens
// means that nothing is chosen.
QAction* ActionNamed(QMenu* m, const char* text) {
    for (QAction* a : m->actions())
        if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
}

}  // namespace

TEST_F(RouteFixture, UpdateHandlersSetTheOpeningPopupsStates) {
    auto menu = ParseMenuTemplate(kTray);
    ASSERT_TRUE(menu);
    Menu* popup = menu->GetSubMenu(0);
    // TRUE makes the 0 a position, not a command id, so the default item is 32780.
    popup->SetMenuDefaultItem(0, TRUE);
    bool seen = false;
    // Set up before TrackPopupMenu, which returns only once the popup has closed. The checks run
    // while it is open, and `seen` proves that they ran at all.
    WhenPopupOpens([&](QMenu* m) -> QAction* {
        seen = true;
        QAction* open = ActionNamed(m, "Open Purrl! &Window");
        QAction* sound = ActionNamed(m, "S&ound...");
        QAction* track = ActionNamed(m, "&Track");
        QAction* nobody = ActionNamed(m, "Nobody");
        // The ASSERT macros return without a value and cannot be used in a lambda that returns a
        // QAction*, so the pointers are tested again by hand before they are used.
        EXPECT_TRUE(open && sound && track && nobody);
        if (!(open && sound && track && nobody)) return nullptr;
        EXPECT_TRUE(open->isEnabled());
        EXPECT_TRUE(open->font().bold());
        EXPECT_EQ(m->defaultAction(), open);
        EXPECT_FALSE(sound->isEnabled());
        EXPECT_TRUE(ActionNamed(m, "&Background...")->isEnabled());
        EXPECT_TRUE(track->isChecked());
        EXPECT_FALSE(track->font().bold());
        // Without a command handler on the route the item is disabled. 32779 above has a command
        // handler but no update handler, and stays enabled.
        EXPECT_FALSE(nobody->isEnabled());
        EXPECT_TRUE(m->actions()[1]->isSeparator());
        return nullptr;
    });
    // True although nothing is chosen: without TPM_RETURNCMD the result does not tell of a choice.
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 100, 100, 0, &frame));
    EXPECT_TRUE(seen);
    // The states went into the model too.
    EXPECT_EQ(popup->GetMenuState(32772, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(popup->GetMenuState(32773, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    Pump(20);
    EXPECT_TRUE(ran.empty());  // closed without a choice

    // Next time the handlers answer differently.
    soundAvailable = true;
    tracking = false;
    // The model still holds grayed and checked from the first opening, so this passes only if the
    // update handlers run again.
    WhenPopupOpens([&](QMenu* m) -> QAction* {
        EXPECT_TRUE(ActionNamed(m, "S&ound...")->isEnabled());
        EXPECT_FALSE(ActionNamed(m, "&Track")->isChecked());
        return nullptr;
    });
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, 100, 100, 0, &frame);
}

TEST_F(RouteFixture, AChosenItemIsPostedAndRoutedViewFirst) {
    auto menu = ParseMenuTemplate(kTray);
    Menu* popup = menu->GetSubMenu(0);
    WhenPopupOpens([](QMenu* m) { return ActionNamed(m, "&Track"); });
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 50, 50, 0, &frame));
    EXPECT_TRUE(ran.empty());  // posted: it comes after the popup call returns
    Pump(200, [&] { return !ran.empty(); });
    // Exactly one entry: the application's handler for the same id did not run as well.
    EXPECT_EQ(ran, std::vector<std::string>{"view:track"});

    ran.clear();
    WhenPopupOpens([](QMenu* m) { return ActionNamed(m, "Open Purrl! &Window"); });
    // With TPM_RETURNCMD the result is the chosen id itself.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, &frame), 32780);
    Pump(50);
    EXPECT_TRUE(ran.empty());  // returned instead of posted
}

TEST_F(RouteFixture, MenuBarPopupsRunUpdateHandlersAndRouteCommands) {
    auto bar = ParseMenuTemplate(
        "popup \"&Cat\"\n item 32772 \"S&ound...\"\n item 32773 \"&Track\"\nend\n"
        "popup \"&Help\"\n item 32779 \"&Background...\"\nend\n");
    ASSERT_TRUE(bar);
    ASSERT_TRUE(frame.SetMenu(&*bar));
    frame.ShowWindow(SW_SHOWNORMAL);
    QMenuBar* qbar = FrameAccess::Widget(frame)->menuBar();
    ASSERT_EQ(qbar->actions().size(), 2);
    EXPECT_EQ(qbar->actions()[0]->text(), QStringLiteral("&Cat"));
    QMenu* cat = qbar->actions()[0]->menu();
    ASSERT_NE(cat, nullptr);
    WhenPopupOpens([&](QMenu* m) -> QAction* {
        EXPECT_EQ(m, cat);
        EXPECT_FALSE(ActionNamed(m, "S&ound...")->isEnabled());
        EXPECT_TRUE(ActionNamed(m, "&Track")->isChecked());
        return ActionNamed(m, "&Track");
    });
    // Opened through Qt, without TrackPopupMenu, so the bar's own menu has to run the update
    // handlers. exec blocks until the menu closes, hence the callback is set first.
    cat->exec(QPoint(10, 10));
    Pump(200, [&] { return !ran.empty(); });
    EXPECT_EQ(ran, std::vector<std::string>{"view:track"});
}

TEST(Popup, EmptyOrMissingMenusAreNotShown) {
    Menu empty;
    EXPECT_FALSE(TrackPopupMenu(&empty, 0, 0, 0, 0, nullptr));
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, nullptr));
}

// A tray host builds its menu once from the first layout: a declared toggle
// must be a toggle there already, checked or not.
TEST(QtMenus, DeclaredTogglesAreCheckableBeforeTheyAreEverChecked) {
    auto menu =
        ParseMenuTemplate("popup \"P\"\n item 1 \"Toggle\" checkable\n item 2 \"Plain\"\nend\n");
    ASSERT_TRUE(menu);
    Menu* popup = menu->GetSubMenu(0);
    QMenu q;
    BuildQMenu(&q, popup, nullptr);
    QAction* toggle = ActionNamed(&q, "Toggle");
    QAction* plain = ActionNamed(&q, "Plain");
    ASSERT_TRUE(toggle && plain);
    // Reads the same two actions each time, so ApplyMenuStates has to change them in place.
    const auto states = [&] {
        return std::vector<bool>{toggle->isCheckable(), toggle->isChecked(), plain->isCheckable(),
                                 plain->isChecked()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false}));
    // This changes only the model; the Qt actions follow with ApplyMenuStates.
    popup->CheckMenuItem(1, MF_CHECKED);
    popup->CheckMenuItem(2, MF_CHECKED);
    ApplyMenuStates(&q, *popup);
    // Plain has become checkable too, since Qt shows a check only on a checkable action.
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    popup->CheckMenuItem(1, MF_UNCHECKED);
    popup->CheckMenuItem(2, MF_UNCHECKED);
    ApplyMenuStates(&q, *popup);
    // Unchecked, Plain is an ordinary item again, while the declared toggle stays checkable.
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false}));
}
