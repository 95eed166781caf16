// Menus: a small tree of items that the platform shows as a pop-up. The
// frame's only menu is its window menu.
#pragma once

#include "platform/afx/Wnd.h"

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

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    static CMenu* FromHandle(HMENU menu);

    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, std::string& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    // newItem is a command id, or an HMENU (as an integer) with MF_POPUP.
    BOOL InsertMenu(UINT position, UINT flags, std::uintptr_t newItem = 0, const char* text = nullptr);
    BOOL AppendMenu(UINT flags, std::uintptr_t newItem = 0, const char* text = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT item, UINT enable);
    // Shows the menu at a screen point; returns the chosen command or 0.
    UINT TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

    // Platform side: the items behind the handle.
    struct Item;
    struct Data;

private:
    std::shared_ptr<Data> m_data;
};
