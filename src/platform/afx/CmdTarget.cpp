/*
 * Finds the handler for a command id by walking a class's command map and then those of its bases,
 * so a derived entry is tried first. The code decides what a match does: run the handler, update
 * the command's state, or merely report that a handler exists. DoUpdate uses the last two in turn.
 */
#include "platform/afx/CmdTarget.h"

#include <utility>

namespace {
UINT g_currentCommand = 0;

// Keeps the id of the command being carried out while its handler runs.
class CurrentCommand {
public:
    // Keeps the outer id, so a command run from inside another handler puts it back when it ends,
    // even by an exception.
    explicit CurrentCommand(UINT id) : m_outer(std::exchange(g_currentCommand, id)) {}
    ~CurrentCommand() { g_currentCommand = m_outer; }
    CurrentCommand(const CurrentCommand&) = delete;
    CurrentCommand& operator=(const CurrentCommand&) = delete;

private:
    UINT m_outer;
};
}  // namespace

UINT AfxGetCurrentCommandId() { return g_currentCommand; }

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, CCmdUI* ui) { return DispatchFromMap(id, code, ui); }

BOOL CCmdTarget::DispatchFromMap(UINT id, int code, CCmdUI* ui) {
    for (const AfxCommandMap* map = GetCommandMap(); map; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            const AfxCommandEntry& e = map->entries[i];
            if (id < e.first || id > e.last) continue;
            if (code == CN_UPDATE_COMMAND_UI) {
                if (!e.onUpdate || !ui) continue;
                // Cleared before each handler, so a request to continue made by an earlier entry
                // does not carry over.
                ui->m_bContinueRouting = FALSE;
                (this->*e.onUpdate)(ui);
                // A handler that asked to continue passes the update on.
                if (!ui->m_bContinueRouting) return TRUE;
                continue;
            }
            if (code == CN_COMMAND_PROBE) {
                if (e.onCommand || e.onRange) return TRUE;
                continue;
            }
            // A plain command is code 0, which matches the default notifyCode; a button click
            // arrives the same way.
            if (code < CN_COMMAND || e.notifyCode != static_cast<UINT>(code)) continue;
            const CurrentCommand current(id);
            if (e.onCommand) {
                (this->*e.onCommand)();
                return TRUE;
            }
            if (e.onRange) {
                (this->*e.onRange)(id);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// Only notes that a handler spoke, which stops DoUpdate from applying its own default.
void CCmdUI::Enable(BOOL) { m_bEnableChanged = TRUE; }
void CCmdUI::SetCheck(int) {}
void CCmdUI::SetText(const char*) {}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        // Without an update handler the command is enabled exactly when some
        // target would take it.
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND_PROBE, nullptr));
    }
    return handled;
}
