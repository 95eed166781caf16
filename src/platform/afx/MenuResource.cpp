// Menu resources: the menus the product names by id, loaded into a CMenu.
#include "platform/afx/Menu.h"

#include <map>
#include <utility>

namespace platform {
namespace {
struct Resource {
    const MenuResourceItem* items;
    std::size_t count;
};
std::map<UINT, Resource>& Resources() {
    static std::map<UINT, Resource> resources;
    return resources;
}
}  // namespace

void RegisterMenuResource(UINT id, const MenuResourceItem* items, std::size_t count) {
    Resources()[id] = Resource{items, count};
}

}  // namespace platform

namespace {
// Fills menu with the items from position `at` up to the end of its level;
// returns the position after it. New pop-ups are kept in children.
std::size_t FillLevel(CMenu& menu, const platform::MenuResourceItem* items, std::size_t count, std::size_t at,
                      std::vector<std::unique_ptr<CMenu>>& children) {
    while (at < count) {
        const platform::MenuResourceItem& item = items[at++];
        if (item.flags & MF_POPUP) {
            auto popup = std::make_unique<CMenu>();
            popup->CreatePopupMenu();
            at = FillLevel(*popup, items, count, at, children);
            menu.AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<std::uintptr_t>(popup->GetSafeHmenu()),
                            item.text);
            children.push_back(std::move(popup));
        } else {
            menu.AppendMenu(item.flags & ~MF_END, item.id, item.text);
        }
        if (item.flags & MF_END) break;
    }
    return at;
}
}  // namespace

BOOL CMenu::LoadMenu(UINT resourceId) {
    const auto it = platform::Resources().find(resourceId);
    if (it == platform::Resources().end() || m_data) return FALSE;
    CreatePopupMenu();
    FillLevel(*this, it->second.items, it->second.count, 0, m_children);
    return TRUE;
}
