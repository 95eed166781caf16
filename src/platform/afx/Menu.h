// Menus: a small tree of items that the platform shows as a pop-up. The
// frame's only menu is its window menu.
#pragma once

#include "platform/afx/Wnd.h"
#include "platform/sys/Seams.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_BYPOSITION = 0x0400;
// In a menu resource: the last item of its pop-up.
inline constexpr UINT MF_END = 0x0080;

// TrackPopupMenu flags.
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    static CMenu* FromHandle(HMENU menu);

    BOOL CreatePopupMenu();
    // The menu resource id (MenuResource.cpp); FALSE when none is registered.
    BOOL LoadMenu(UINT resourceId);
    BOOL DestroyMenu();
    HMENU GetSafeHmenu() const { return m_hMenu; }

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, std::string& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    // newItem is a command id, or an HMENU (as an integer) with MF_POPUP.
    BOOL InsertMenu(UINT position, UINT flags, std::uintptr_t newItem = 0, const char* text = nullptr);
    BOOL AppendMenu(UINT flags, std::uintptr_t newItem = 0, const char* text = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    // The item's flags (MF_CHECKED, MF_GRAYED, MF_POPUP, ...); UINT(-1) for no such item.
    UINT GetMenuState(UINT item, UINT flags) const;
    // Shows the menu at a screen point; returns the chosen command or 0.
    UINT TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

    // Platform side: the items behind the handle.
    struct Item;
    struct Data;

private:
    std::shared_ptr<Data> m_data;
    // Pop-ups of a loaded menu live as long as the menu.
    std::vector<std::unique_ptr<CMenu>> m_children;
};

namespace platform {
// One item of a menu resource, in the resource's order: MF_POPUP opens a
// pop-up whose items follow, MF_END closes the pop-up (or menu) it ends.
struct MenuResourceItem {
    UINT flags;
    UINT id;
    const char* text;
};
// Registers a menu resource (static data, kept by pointer).
void RegisterMenuResource(UINT id, const MenuResourceItem* items, std::size_t count);

// What a test sees of a pop-up menu about to be shown: the texts and
// commands of its items (separators as id 0 and empty text), where, and the
// flags (Seams::popupMenu).
struct PopupMenuRequest {
    std::vector<std::pair<UINT, std::string>> items;
    int x = 0;
    int y = 0;
    UINT flags = 0;
};
}  // namespace platform
