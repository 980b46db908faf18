// Menu templates, the three menus of the program, and the menu model's calls
// as the system menu uses them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/window/menu.h"

using namespace platform::window;

namespace {

// A file that can't be opened gives an empty string, not an error. The parser refuses empty text,
// so the caller's check on the parsed menu then stops the test.
std::string ReadMenuFile(const char* name) {
    std::ifstream in(std::string(PURRL_MENU_DIR) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Zero is free to mark a separator because the parser refuses it as a command id. The text of such
// an entry is not compared.
struct Expected {
    UINT id;  // 0: separator
    const char* text;
};

// Returns void because the ASSERT macros need it. A failed ASSERT here leaves just this helper:
// the calling test goes on with its next popup. The position is checked first because the next
// line indexes the items with it.
void ExpectPopup(const Menu& menu, int pos, const char* title, std::vector<Expected> items) {
    ASSERT_LT(pos, menu.GetMenuItemCount());
    EXPECT_EQ(menu.Items()[pos].text, title);
    const Menu* popup = menu.GetSubMenu(pos);
    ASSERT_NE(popup, nullptr);
    // The counts must match before the loop, which indexes the popup with the expected list's
    // positions. This also catches an extra item at the end, which the loop would not reach.
    ASSERT_EQ(popup->GetMenuItemCount(), static_cast<int>(items.size())) << title;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& it = popup->Items()[i];
        if (items[i].id == 0) {
            EXPECT_TRUE(it.IsSeparator()) << title << " item " << i;
        } else {
            EXPECT_EQ(it.id, items[i].id) << title << " item " << i;
            EXPECT_EQ(it.text, items[i].text) << title << " item " << i;
        }
    }
}

}  // namespace

TEST(MenuTemplate, TheProgramsThreeMenus) {
    auto bar = ParseMenuTemplate(ReadMenuFile("main_frame.menu"));
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->GetMenuItemCount(), 2);
    ExpectPopup(*bar, 0, "&Cat",
                {{32771, "&Settings..."},
                 {32772, "S&ound..."},
                 {32775, "Co&lor..."},
                 {32779, "&Background..."},
                 {32773, "&Track"},
                 // Shown in a GNOME session only (the program takes it out
                 // elsewhere).
                 {32782, "&GNOME Desktop Helper..."},
                 {0, ""},
                 {57665, "&Close"}});
    ExpectPopup(*bar, 1, "&Help", {{57664, "&About Purrl..."}});

    auto context = ParseMenuTemplate(ReadMenuFile("cat_context.menu"));
    ASSERT_TRUE(context);
    ASSERT_EQ(context->GetMenuItemCount(), 1);
    ExpectPopup(*context, 0, "Cat",
                {{32771, "&Settings..."},
                 {32772, "S&ound..."},
                 {32775, "Co&lor..."},
                 {32779, "&Background..."},
                 {32773, "&Track"}});

    auto tray = ParseMenuTemplate(ReadMenuFile("tray.menu"));
    ASSERT_TRUE(tray);
    ASSERT_EQ(tray->GetMenuItemCount(), 1);
    ExpectPopup(*tray, 0, "&Tray",
                {{32780, "Open Purrl! &Window"},
                 {0, ""},
                 {32771, "&Settings..."},
                 {32772, "S&ound..."},
                 {32775, "Co&lor..."},
                 {32779, "&Background..."},
                 {32773, "&Track"},
                 {0, ""},
                 {32781, "Start with the desktop"},
                 {57664, "&About Purrl..."},
                 {0, ""},
                 {57665, "&Close"}});
    // Exactly the tray's toggles are declared, so its host knows them from
    // the start; the window's own menus mark Track only while it is checked.
    std::vector<UINT> toggles;
    // Collects ids in menu order, so the comparison below fails on a toggle that is missing, added
    // or moved.
    for (const MenuItem& item : tray->GetSubMenu(0)->Items())
        if (item.checkable) toggles.push_back(item.id);
    EXPECT_EQ(toggles, (std::vector<UINT>{32773, 32781}));
}

TEST(MenuTemplate, ACheckableItemStaysSoInCopies) {
    auto m = ParseMenuTemplate("popup \"P\"\n item 5 \"Five\" checkable\n item 6 \"Six\"\nend\n");
    ASSERT_TRUE(m);
    // Copies the popup, not the bar around it, so items 5 and 6 stand at positions 0 and 1 of the
    // copy.
    const Menu copy(*m->GetSubMenu(0));
    EXPECT_TRUE(copy.Items()[0].checkable);
    EXPECT_FALSE(copy.Items()[1].checkable);
    // Checkable says that an item can carry a mark, not that it has one: a freshly parsed toggle
    // starts unchecked.
    EXPECT_EQ(copy.GetMenuState(5, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST(MenuTemplate, QuotesNestingAndComments) {
    auto m = ParseMenuTemplate(
        "# comment\n"
        "popup \"&Outer\"\n"
        "  item 7 \"Say \"\"hi\"\"  now\"  # trailing comment\n"
        "  popup \"&Inner\"\n"
        "    item 8 \"x\"\n"
        "  end\n"
        "end");  // no final newline
    ASSERT_TRUE(m);
    const Menu* outer = m->GetSubMenu(0);
    ASSERT_NE(outer, nullptr);
    // Inside quotes a doubled quote stands for one, and the two spaces before "now" are kept. The
    // # after the closing quote starts a comment and adds nothing to the text.
    EXPECT_EQ(outer->GetMenuString(7, MF_BYCOMMAND), "Say \"hi\"  now");
    // Positions count items and popups alike: item 7 is at 0, so the inner popup is at 1.
    ASSERT_NE(outer->GetSubMenu(1), nullptr);
    EXPECT_EQ(outer->GetSubMenu(1)->GetMenuItemID(0), 8u);
    // By command searches popups too.
    EXPECT_EQ(m->GetMenuString(8, MF_BYCOMMAND), "x");
}

TEST(MenuTemplate, FaultsAreRejectedWithALine) {
    // Each text breaks one rule. Among the ids, 0 is reserved, 12x has a trailing letter, and
    // 99999999999 is beyond the 32-bit maximum of 4294967295. An option must be a bare word, so
    // even "checkable" is refused when it is quoted.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "no popup"},
        {"popup \"A\"\n item 1 \"x\"\n", "popup without end"},
        {"end\n", "end without popup"},
        {"item 1 \"x\"\n", "item outside a popup"},
        {"popup \"A\"\n item 0 \"x\"\nend\n", "bad command id"},
        {"popup \"A\"\n item 12x \"x\"\nend\n", "bad command id"},
        {"popup \"A\"\n item 99999999999 \"x\"\nend\n", "bad command id"},
        {"popup \"A\"\n item 1 \"x\nend\n", "unterminated text"},
        {"popup \"A\"\n item 1 x\nend\n", "unknown line"},
        {"popup \"A\"\n menuitem 1 \"x\"\nend\n", "unknown line"},
        {"popup A\nend\n", "unknown line"},
        {"popup \"A\"\n item 1 \"x\" checked\nend\n", "unknown item option"},
        {"popup \"A\"\n item 1 \"x\" \"checkable\"\nend\n", "unknown item option"},
    };
    for (const auto& c : cases) {
        // Fresh for every case, so a reason left by an earlier one can't satisfy the search. The
        // reason is matched as a part of the message, which leaves the wording around it free.
        std::string error;
        EXPECT_FALSE(ParseMenuTemplate(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(MenuTemplate, LoadMenuFromAModule) {
    // The entries below give the size as sizeof minus 1, which keeps the terminating NUL out of
    // the menu text.
    static const char text[] = "popup \"P\"\n item 5 \"Five\"\nend\n";
    static const char bad[] = "popup \"P\"\n";
    const platform::module::ResourceEntry entries[] = {
        {platform::module::ResType::Menu, 1, "", reinterpret_cast<const std::uint8_t*>(text),
         sizeof text - 1},
        {platform::module::ResType::Menu, 2, "", reinterpret_cast<const std::uint8_t*>(bad),
         sizeof bad - 1},
    };
    const platform::module::Module module(entries);
    auto m = LoadMenuA(&module, 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetSubMenu(0)->GetMenuItemID(0), 5u);
    // Three ways to get no menu: entry 2 exists but its popup has no end, entry 3 is not in the
    // module, and the last call has no module at all.
    EXPECT_FALSE(LoadMenuA(&module, 2));
    EXPECT_FALSE(LoadMenuA(&module, 3));
    EXPECT_FALSE(LoadMenuA(nullptr, 1));
}

TEST(SystemMenu, StandardItemsByPlatformCode) {
    const Menu win95 = MakeSystemMenu(95);
    ASSERT_EQ(win95.GetMenuItemCount(), 7);
    // The 0 at index 5 is the separator, whose id reads as 0.
    const UINT ids95[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(win95.GetMenuItemID(i), ids95[i]) << i;
    // These codes give the longer menu: after the seven entries come a separator at 7 and the task
    // list at 8, nine in total.
    for (int code : {0, 1, 32}) {
        const Menu older = MakeSystemMenu(code);
        ASSERT_EQ(older.GetMenuItemCount(), 9) << code;
        EXPECT_TRUE(older.Items()[7].IsSeparator());
        EXPECT_EQ(older.GetMenuItemID(8), SC_TASKLIST);
    }
}

// The desktop mode's round trip: seven items appended with their states set
// by command, then removed by position from the last to the first.
TEST(SystemMenu, AppendAndRemoveByPositionLeavesItAsBefore) {
    // One code for each menu length: base is 7 for 95 and 9 for 1.
    for (int code : {95, 1}) {
        Menu m = MakeSystemMenu(code);
        const int base = m.GetMenuItemCount();
        // Repeats on the same menu, so anything a round leaves behind shows up in the next
        // comparison.
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(m.AppendMenu(MF_SEPARATOR));
            EXPECT_TRUE(m.AppendMenu(MF_STRING, 32771, "S&ettings..."));
            EXPECT_TRUE(m.AppendMenu(MF_STRING, 32772, "S&ound..."));
            // The call returns the state before the change, hence enabled here although the item
            // is now grayed. It finds the item by command, so the append must come first.
            EXPECT_EQ(m.EnableMenuItem(32772, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
            EXPECT_TRUE(m.AppendMenu(MF_STRING, 32775, "Co&lor..."));
            EXPECT_TRUE(m.AppendMenu(MF_STRING, 32773, "&Track"));
            EXPECT_EQ(m.CheckMenuItem(32773, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
            EXPECT_TRUE(m.AppendMenu(MF_SEPARATOR));
            EXPECT_TRUE(m.AppendMenu(MF_STRING, 57664, "&About..."));
            ASSERT_EQ(m.GetMenuItemCount(), base + 7);
            // The separator is at base, Settings at base + 1 and Sound at base + 2. For code 95
            // that is position 9.
            EXPECT_EQ(m.GetMenuState(base + 2, MF_BYPOSITION), MF_GRAYED);
            EXPECT_EQ(m.GetMenuState(32773, MF_BYCOMMAND), MF_CHECKED);
            EXPECT_EQ(m.GetMenuItemID(base + 6), 57664u);
            // Removing an item moves the later ones down by one. Going from the last to the first,
            // 13 down to 7 for code 95, keeps the remaining positions valid; going upwards would
            // skip every second item.
            for (int pos = base + 6; pos >= base; --pos)
                EXPECT_TRUE(m.RemoveMenu(static_cast<UINT>(pos), MF_BYPOSITION)) << pos;
            ASSERT_EQ(m.GetMenuItemCount(), base);
            const Menu fresh = MakeSystemMenu(code);
            for (int i = 0; i < base; ++i) {
                EXPECT_EQ(m.GetMenuItemID(i), fresh.GetMenuItemID(i));
                EXPECT_EQ(m.GetMenuState(i, MF_BYPOSITION), fresh.GetMenuState(i, MF_BYPOSITION));
            }
        }
    }
}

TEST(MenuModel, MissingItemsAndBadRequests) {
    Menu m = MakeSystemMenu(95);
    // MF_BYCOMMAND is 0, so flags without MF_BYPOSITION look the number up as a command id.
    EXPECT_EQ(m.EnableMenuItem(12345, MF_GRAYED), kMenuItemNotFound);
    EXPECT_EQ(m.CheckMenuItem(12345, MF_CHECKED), kMenuItemNotFound);
    // Seven items have positions 0 to 6, so 7 is the first one past the end.
    EXPECT_EQ(m.CheckMenuItem(7, MF_BYPOSITION | MF_CHECKED), kMenuItemNotFound);
    EXPECT_FALSE(m.RemoveMenu(7, MF_BYPOSITION));
    EXPECT_FALSE(m.RemoveMenu(12345, MF_BYCOMMAND));
    EXPECT_FALSE(m.AppendMenu(MF_STRING, 1, nullptr));
    // None of the refused calls above, the append with null text included, may change the menu.
    EXPECT_EQ(m.GetMenuItemCount(), 7);
    // The previous state comes back.
    EXPECT_EQ(m.EnableMenuItem(SC_CLOSE, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(m.EnableMenuItem(SC_CLOSE, MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(m.RemoveMenu(SC_MOVE, MF_BYCOMMAND));
    // Size was at position 2 and moves up into the place of the removed Move.
    EXPECT_EQ(m.GetMenuItemID(1), SC_SIZE);
}

TEST(MenuModel, DefaultItemIsOnePerMenu) {
    Menu m;
    m.AppendMenu(MF_STRING, 10, "a");
    m.AppendMenu(MF_SEPARATOR);
    m.AppendMenu(MF_STRING, 11, "b");
    EXPECT_EQ(m.GetMenuDefaultItem(TRUE), kMenuItemNotFound);
    EXPECT_TRUE(m.SetMenuDefaultItem(0, TRUE));
    // TRUE takes the number as a position, FALSE as a command id. Id 11 is at position 2, since
    // the separator counts, and choosing it takes the default away from position 0.
    EXPECT_TRUE(m.SetMenuDefaultItem(11, FALSE));
    EXPECT_EQ(m.GetMenuDefaultItem(TRUE), 2u);
    EXPECT_FALSE(m.Items()[0].isDefault);
    EXPECT_FALSE(m.SetMenuDefaultItem(1, TRUE));  // a separator
    EXPECT_FALSE(m.SetMenuDefaultItem(9, TRUE));
    // The two refused calls leave the earlier default in place.
    EXPECT_EQ(m.GetMenuDefaultItem(FALSE), 11u);
    // Passing the not-found value as the item clears the default, and that counts as success.
    EXPECT_TRUE(m.SetMenuDefaultItem(kMenuItemNotFound, TRUE));
    EXPECT_EQ(m.GetMenuDefaultItem(TRUE), kMenuItemNotFound);
}
