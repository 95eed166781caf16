/*
 * Keeps accelerator tables by resource id and turns a key-down message into a command id by
 * scanning a table in order.
 */
#include "platform/afx/Accel.h"

#include <map>

namespace platform {
namespace {
std::map<UINT, AccelTable>& Tables() {
    // Built on first use, so a table can be registered even while other static objects are still
    // being constructed.
    static std::map<UINT, AccelTable> tables;
    return tables;
}
}  // namespace

void RegisterAcceleratorTable(UINT id, const ACCEL* entries, std::size_t count) {
    Tables()[id] = AccelTable{entries, count};
}

AccelTable FindAcceleratorTable(UINT id) {
    auto it = Tables().find(id);
    return it == Tables().end() ? AccelTable{} : it->second;
}

UINT MatchAccelerator(const AccelTable& table, const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return 0;
    for (std::size_t i = 0; i < table.count; ++i) {
        const ACCEL& a = table.entries[i];
        if (!(a.fVirt & FVIRTKEY) || a.key != msg.wParam) continue;
        const bool shift = (msg.modifiers & MOD_SHIFT) != 0;
        const bool ctrl = (msg.modifiers & MOD_CONTROL) != 0;
        const bool alt = (msg.modifiers & MOD_ALT) != 0;
        // Modifiers have to agree both ways: an entry with only FCONTROL does not match while
        // Shift is held too.
        if (shift != ((a.fVirt & FSHIFT) != 0) || ctrl != ((a.fVirt & FCONTROL) != 0) ||
            alt != ((a.fVirt & FALT) != 0)) {
            continue;
        }
        return a.cmd;
    }
    return 0;
}

}  // namespace platform
