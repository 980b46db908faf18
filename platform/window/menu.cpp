#include "platform/window/menu.h"

#include "platform/base/log.h"
#include "platform/module/resource_text.h"

namespace platform::window {

namespace {

constexpr UINT kEnableBits = MF_GRAYED | MF_DISABLED;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

MenuItem CopyItem(const MenuItem& from) {
    MenuItem to;
    to.flags = from.flags;
    to.id = from.id;
    to.text = from.text;
    to.isDefault = from.isDefault;
    to.checkable = from.checkable;
    if (from.popup) to.popup = std::make_unique<Menu>(*from.popup);
    return to;
}

}  // namespace

Menu::Menu(const Menu& other) {
    m_items.reserve(other.m_items.size());
    for (const MenuItem& item : other.m_items) m_items.push_back(CopyItem(item));
}

Menu& Menu::operator=(const Menu& other) {
    if (this != &other) {
        // The copy is complete before this menu changes, so an exception while copying leaves it
        // as it was, and other may even be a submenu of this menu.
        Menu copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BOOL Menu::AppendMenu(UINT flags, UINT id, const char* text) {
    if (flags & (MF_POPUP | MF_BYPOSITION)) return FALSE;  // popups go through AppendPopup
    MenuItem item;
    // Other bits are dropped, MF_DEFAULT among them: the default is held in isDefault instead.
    item.flags = flags & (MF_SEPARATOR | kStateBits);
    if (item.IsSeparator()) {
        item.id = 0;
    } else {
        if (!text) return FALSE;
        item.id = id;
        item.text = text;
    }
    m_items.push_back(std::move(item));
    return TRUE;
}

void Menu::AppendPopup(std::string text, Menu popup) {
    MenuItem item;
    item.flags = MF_POPUP;
    item.text = std::move(text);
    item.popup = std::make_unique<Menu>(std::move(popup));
    m_items.push_back(std::move(item));
}

MenuItem* Menu::Find(UINT item, UINT flags) {
    // The cast to const selects the const overload; without it this method would call itself
    // forever.
    return const_cast<MenuItem*>(static_cast<const Menu*>(this)->Find(item, flags));
}

// Positions count separators and popups as well. By command the search runs depth first in item
// order, so the first match wins when an id occurs twice. Popups and separators are not matched by
// id, since both carry 0.
const MenuItem* Menu::Find(UINT item, UINT flags) const {
    if (flags & MF_BYPOSITION) return item < m_items.size() ? &m_items[item] : nullptr;
    for (const MenuItem& it : m_items) {
        if (it.IsPopup()) {
            if (const MenuItem* inner = it.popup->Find(item, flags)) return inner;
        } else if (!it.IsSeparator() && it.id == item) {
            return &it;
        }
    }
    return nullptr;
}

UINT Menu::EnableMenuItem(UINT item, UINT flags) {
    MenuItem* it = Find(item, flags);
    if (!it) return kMenuItemNotFound;
    const UINT previous = it->flags & kEnableBits;
    // MF_ENABLED is 0, so enabling means passing neither bit. An item with flags 0x0009 (grey and
    // checked) enabled this way returns 0x0001 and keeps 0x0008, its check mark.
    it->flags = (it->flags & ~kEnableBits) | (flags & kEnableBits);
    return previous;
}

UINT Menu::CheckMenuItem(UINT item, UINT flags) {
    MenuItem* it = Find(item, flags);
    if (!it) return kMenuItemNotFound;
    const UINT previous = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL Menu::RemoveMenu(UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        if (item >= m_items.size()) return FALSE;
        m_items.erase(m_items.begin() + item);
        return TRUE;
    }
    for (auto i = m_items.begin(); i != m_items.end(); ++i) {
        if (i->IsPopup()) {
            // By command a popup is only searched, never removed itself, and it stays even when
            // its last item goes.
            if (i->popup->RemoveMenu(item, flags)) return TRUE;
        } else if (!i->IsSeparator() && i->id == item) {
            m_items.erase(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL Menu::SetMenuDefaultItem(UINT item, UINT byPosition) {
    const UINT flags = byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
    MenuItem* target = nullptr;
    if (item != kMenuItemNotFound) {
        // Only this menu's own items: the default is a property of one popup.
        if (flags & MF_BYPOSITION) {
            if (item < m_items.size()) target = &m_items[item];
        } else {
            for (MenuItem& it : m_items)
                if (!it.IsPopup() && !it.IsSeparator() && it.id == item) target = &it;
        }
        // Checked before the old default is cleared, so a failed call changes nothing.
        if (!target || target->IsSeparator()) return FALSE;
    }
    for (MenuItem& it : m_items) it.isDefault = false;
    if (target) target->isDefault = true;
    return TRUE;
}

UINT Menu::GetMenuDefaultItem(UINT byPosition) const {
    // A popup made default by position reports id 0 here, as popups have no command id.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].isDefault) return byPosition ? static_cast<UINT>(i) : m_items[i].id;
    return kMenuItemNotFound;
}

UINT Menu::GetMenuItemID(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return kMenuItemNotFound;
    const MenuItem& it = m_items[static_cast<std::size_t>(pos)];
    if (it.IsPopup()) return kMenuItemNotFound;
    return it.IsSeparator() ? 0 : it.id;
}

Menu* Menu::GetSubMenu(int pos) {
    if (pos < 0 || pos >= GetMenuItemCount()) return nullptr;
    return m_items[static_cast<std::size_t>(pos)].popup.get();
}

const Menu* Menu::GetSubMenu(int pos) const {
    return const_cast<Menu*>(this)->GetSubMenu(pos);
}

UINT Menu::GetMenuState(UINT item, UINT flags) const {
    const MenuItem* it = Find(item, flags);
    if (!it) return kMenuItemNotFound;
    // A result of 0 is a plain enabled, unchecked item, not a failure.
    return it->flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
}

std::string Menu::GetMenuString(UINT item, UINT flags) const {
    const MenuItem* it = Find(item, flags);
    return it ? it->text : std::string();
}

std::optional<Menu> ParseMenuTemplate(std::string_view text, std::string* error) {
    using platform::module::ParseResourceNumber;
    auto lines = platform::module::SplitResourceText(text, error);
    if (!lines) return std::nullopt;
    std::string why;
    int lineNo = 0;
    std::vector<Menu> stack(1);
    std::vector<std::string> titles;
    for (const auto& line : *lines) {
        lineNo = line.number;
        const auto& w = line.words;
        const std::string& kw = w[0].text;
        const std::size_t n = w.size();
        long id = 0;
        if (w[0].quoted) {
            why = "unknown line";
        } else if (kw == "popup" && n == 2 && w[1].quoted) {
            titles.push_back(w[1].text);
            stack.emplace_back();
        } else if (kw == "item" && (n == 3 || n == 4) && w[2].quoted) {
            const bool checkable = n == 4 && !w[3].quoted && w[3].text == "checkable";
            if (n == 4 && !checkable) {
                why = "unknown item option";
            } else if (!ParseResourceNumber(w[1], 1, 0xFFFFFFFFL, &id)) {
                why = "bad command id";
            } else if (stack.size() < 2) {
                why = "item outside a popup";
            } else {
                stack.back().AppendMenu(MF_STRING, static_cast<UINT>(id), w[2].text.c_str());
                stack.back().Items().back().checkable = checkable;
            }
        } else if (kw == "separator" && n == 1) {
            if (stack.size() < 2)
                why = "separator outside a popup";
            else
                stack.back().AppendMenu(MF_SEPARATOR);
        } else if (kw == "end" && n == 1) {
            if (stack.size() < 2) {
                why = "end without popup";
            } else {
                Menu done = std::move(stack.back());
                stack.pop_back();
                stack.back().AppendPopup(std::move(titles.back()), std::move(done));
                titles.pop_back();
            }
        } else {
            why = "unknown line";
        }
        if (!why.empty()) break;
    }
    if (why.empty() && stack.size() != 1) why = "popup without end";
    if (why.empty() && stack[0].GetMenuItemCount() == 0) why = "no popup";
    if (!why.empty()) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    }
    return std::move(stack[0]);
}

std::unique_ptr<Menu> LoadMenuA(const platform::module::Module* module, UINT id) {
    if (!module) return nullptr;
    auto bytes = module->FindResource(platform::module::ResType::Menu, id);
    if (!bytes) {
        purrl::log::Warn("menu resource " + std::to_string(id) + " is missing");
        return nullptr;
    }
    std::string error;
    auto menu = ParseMenuTemplate(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (!menu) {
        purrl::log::Warn("menu resource " + std::to_string(id) + " is faulty: " + error);
        return nullptr;
    }
    return std::make_unique<Menu>(std::move(*menu));
}

Menu MakeSystemMenu(int platformCode) {
    Menu m;
    m.AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
    m.AppendMenu(MF_STRING, SC_MOVE, "&Move");
    m.AppendMenu(MF_STRING, SC_SIZE, "&Size");
    m.AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    m.AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    m.AppendMenu(MF_SEPARATOR);
    // The tab sets off the shortcut text; appending it binds no key.
    m.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    if (platformCode != 95) {
        m.AppendMenu(MF_SEPARATOR);
        m.AppendMenu(MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
    }
    return m;
}

}  // namespace platform::window
