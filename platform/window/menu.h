// Menus as data: the menu bar, the popups loaded from the menu resources and
// the window's system menu are trees of items with their grey, check and
// default states. The toolkit layer shows them (frame.h, popup_menu.h); the
// system's code edits them with the classic calls by command or by position.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/module/module.h"

namespace platform::window {

// Item flags (AppendMenu, EnableMenuItem, CheckMenuItem, RemoveMenu).
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT kMenuItemNotFound = 0xFFFFFFFF;

// System commands of the standard system-menu items.
inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;
inline constexpr UINT SC_TASKLIST = 0xF130;

class Menu;

struct MenuItem {
    UINT flags = MF_STRING;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED
    UINT id = 0;             // command id; 0 for separators and popups
    std::string text;        // with '&' before the mnemonic, as shown
    bool isDefault = false;  // shown in bold
    // A toggle: hosts that build the menu once (a tray's menu over D-Bus)
    // must know it can carry a check mark before it is ever checked.
    bool checkable = false;
    std::unique_ptr<Menu> popup;

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsPopup() const { return popup != nullptr; }
};

class Menu {
public:
    Menu() = default;
    Menu(Menu&&) noexcept = default;
    Menu& operator=(Menu&&) noexcept = default;
    Menu(const Menu& other);
    Menu& operator=(const Menu& other);

    // MF_STRING or MF_SEPARATOR (with MF_GRAYED / MF_CHECKED); a string item
    // needs text. Returns FALSE for what cannot be appended.
    BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
    // A popup with its own items.
    void AppendPopup(std::string text, Menu popup);

    // By command (searching popups too) or by position (MF_BYPOSITION).
    // Return the previous state (MF_GRAYED/MF_DISABLED, or MF_CHECKED) or
    // kMenuItemNotFound when there is no such item.
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    // Removes the item without destroying anything it refers to.
    BOOL RemoveMenu(UINT item, UINT flags);
    // Marks one item as the default (bold); kMenuItemNotFound clears it.
    BOOL SetMenuDefaultItem(UINT item, UINT byPosition);
    // The default item's position or id, or kMenuItemNotFound.
    UINT GetMenuDefaultItem(UINT byPosition) const;

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // 0 for a separator, kMenuItemNotFound for a popup or a bad position.
    UINT GetMenuItemID(int pos) const;
    Menu* GetSubMenu(int pos);
    const Menu* GetSubMenu(int pos) const;
    // The state flags of the item, or kMenuItemNotFound.
    UINT GetMenuState(UINT item, UINT flags) const;
    std::string GetMenuString(UINT item, UINT flags) const;

    const std::vector<MenuItem>& Items() const { return m_items; }
    std::vector<MenuItem>& Items() { return m_items; }

private:
    MenuItem* Find(UINT item, UINT flags);
    const MenuItem* Find(UINT item, UINT flags) const;

    std::vector<MenuItem> m_items;
};

// The menu template text of the resources (see res/text/*.menu):
//   popup "&Cat"              a popup; its items follow until "end"
//   item 32771 "&Settings..." a command item
//   item 32773 "&Track" checkable   one that can carry a check mark
//   separator
//   end
// '#' starts a comment line. Returns nothing (and a reason) for a fault.
std::optional<Menu> ParseMenuTemplate(std::string_view text, std::string* error = nullptr);

// The menu resource `id` of the module; null when it is missing or faulty
// (logged once).
std::unique_ptr<Menu> LoadMenuA(const platform::module::Module* module, UINT id);

// The standard items of a window's system menu for the platform code: seven
// (Restore, Move, Size, Minimize, Maximize, separator, Close) for code 95,
// nine for the older style (the same, then a separator and "Switch To...").
Menu MakeSystemMenu(int platformCode);

}  // namespace platform::window
