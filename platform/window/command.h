// Commands and their update handlers, routed in the framework's order: the
// active view, then the frame, then the application. Each of them is a
// CommandTarget with its own handler table; the frame builds the route. The
// menus ask the route when a popup opens (update handlers) and when an item
// is chosen (command handlers).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace platform::window {

// What an update handler sets on one item of an opening popup.
class CCmdUI {
public:
    explicit CCmdUI(UINT id, bool enabled = true, bool checked = false)
        : m_nID(id), m_bEnabled(enabled), m_bChecked(checked) {}

    void Enable(BOOL bOn = TRUE) {
        m_bEnabled = bOn != 0;
        m_bEnableChanged = true;
    }
    // 0 unchecked, any other value checked.
    void SetCheck(int nCheck = 1) { m_bChecked = nCheck != 0; }
    void SetText(const char* text) {
        m_strText = text ? text : "";
        m_bTextChanged = true;
    }

    UINT m_nID;
    bool m_bEnabled;
    bool m_bChecked;
    bool m_bEnableChanged = false;
    bool m_bTextChanged = false;
    std::string m_strText;
};

// A handler table: command handlers and update handlers by command id.
class CommandTarget {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    void OnCommand(UINT id, Handler handler) { m_commands[id] = std::move(handler); }
    void OnUpdateCommandUI(UINT id, UpdateHandler handler) { m_updates[id] = std::move(handler); }

    bool HasCommand(UINT id) const { return m_commands.count(id) != 0; }
    bool HasUpdate(UINT id) const { return m_updates.count(id) != 0; }
    // Run the handler; false when there is none.
    bool RunCommand(UINT id) const;
    bool RunUpdate(CCmdUI* ui) const;

private:
    std::map<UINT, Handler> m_commands;
    std::map<UINT, UpdateHandler> m_updates;
};

// The targets of one command, in order; null entries are skipped (a frame
// without a view, an application not yet set).
class CommandRoute {
public:
    explicit CommandRoute(std::vector<const CommandTarget*> targets)
        : m_targets(std::move(targets)) {}

    // The first target with a handler runs it; FALSE when none has one.
    BOOL OnCmdMsg(UINT id) const;
    // The first target with an update handler runs it. Without one, an item
    // is enabled when some target handles the command and greyed when none
    // does, so that a menu never offers what nothing would do.
    void DoUpdate(CCmdUI* ui) const;

private:
    std::vector<const CommandTarget*> m_targets;
};

}  // namespace platform::window
