/*
 * Finds handlers by command id and offers a command or a menu item to the route's targets in order
 * until one takes it. An entry holding an empty function counts as no handler when run, so the
 * next target gets its turn.
 */
#include "platform/window/command.h"

namespace platform::window {

bool CommandTarget::RunCommand(UINT id) const {
    auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->second) return false;
    // A copy: the handler may replace its own table entry while it runs.
    Handler h = it->second;
    h();
    return true;
}

bool CommandTarget::RunUpdate(CCmdUI* ui) const {
    auto it = m_updates.find(ui->m_nID);
    if (it == m_updates.end() || !it->second) return false;
    UpdateHandler h = it->second;
    h(ui);
    return true;
}

BOOL CommandRoute::OnCmdMsg(UINT id) const {
    for (const CommandTarget* t : m_targets)
        if (t && t->RunCommand(id)) return TRUE;
    return FALSE;
}

void CommandRoute::DoUpdate(CCmdUI* ui) const {
    // Once an update handler has run, the fallback below is skipped, even if it never called
    // Enable.
    for (const CommandTarget* t : m_targets)
        if (t && t->RunUpdate(ui)) return;
    bool handled = false;
    for (const CommandTarget* t : m_targets)
        if (t && t->HasCommand(ui->m_nID)) handled = true;
    ui->Enable(handled);
}

}  // namespace platform::window
