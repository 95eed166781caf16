#include "platform/afx/Menu.h"

#include "platform/afx/QtHandles.h"

#include "platform/sys/Events.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <map>

struct CMenu::Item {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    // Set only for a pop-up. It shares the submenu's Data, so items added to the submenu later
    // show up here too.
    std::shared_ptr<Data> popup;
};

struct CMenu::Data {
    std::vector<Item> items;
    CMenu* owner = nullptr;  // the CMenu that answers FromHandle for this menu
};

namespace {
// Menus are named by handles; a handle maps back to the one CMenu made for it.
std::map<HMENU, CMenu*>& Registry() {
    static std::map<HMENU, CMenu*> registry;
    return registry;
}
}  // namespace

CMenu::CMenu() = default;

// Takes the handle out of the registry, so FromHandle can't return a destroyed menu.
CMenu::~CMenu() {
    if (m_hMenu) Registry().erase(m_hMenu);
}

BOOL CMenu::DestroyMenu() {
    if (!m_data) return FALSE;
    m_children.clear();
    if (m_hMenu) Registry().erase(m_hMenu);
    m_hMenu = nullptr;
    m_data.reset();
    return TRUE;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    auto it = Registry().find(menu);
    return it == Registry().end() ? nullptr : it->second;
}

BOOL CMenu::CreatePopupMenu() {
    if (m_data) return FALSE;
    m_data = std::make_shared<Data>();
    m_data->owner = this;
    // The address is unique for as long as the Data lives, which is all a handle needs.
    m_hMenu = reinterpret_cast<HMENU>(m_data.get());
    Registry()[m_hMenu] = this;
    return TRUE;
}

UINT CMenu::GetMenuItemCount() const { return m_data ? static_cast<UINT>(m_data->items.size()) : UINT(-1); }

// A pop-up and a bad position both give UINT(-1), while a separator inserted without an id gives
// 0.
UINT CMenu::GetMenuItemID(int position) const {
    if (!m_data || position < 0 || position >= static_cast<int>(m_data->items.size())) return UINT(-1);
    const Item& item = m_data->items[position];
    return item.popup ? UINT(-1) : item.id;
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
    text.clear();
    if (!m_data) return 0;
    for (size_t i = 0; i < m_data->items.size(); ++i) {
        const Item& it = m_data->items[i];
        // By command, pop-ups are skipped: they keep id 0, and a search for 0 would otherwise find
        // them.
        const bool match = (flags & MF_BYPOSITION) ? i == item : (!it.popup && it.id == item);
        if (match) {
            text = it.text;
            return static_cast<int>(text.size());
        }
    }
    return 0;
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (!m_data || position < 0 || position >= static_cast<int>(m_data->items.size())) return nullptr;
    const auto& popup = m_data->items[position].popup;
    return popup ? popup->owner : nullptr;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, std::uintptr_t newItem, const char* text) {
    if (!m_data) return FALSE;
    Item item;
    item.flags = flags;
    item.text = text ? text : "";
    if (flags & MF_POPUP) {
        CMenu* sub = FromHandle(reinterpret_cast<HMENU>(newItem));
        if (!sub || !sub->m_data) return FALSE;
        item.popup = sub->m_data;
    } else {
        item.id = static_cast<UINT>(newItem);
    }
    // Without a match by command the item goes to the end.
    size_t at = m_data->items.size();
    if (flags & MF_BYPOSITION) {
        // With 3 items, position 10 becomes 3, the end; AppendMenu relies on this by passing
        // UINT(-1).
        at = std::min<size_t>(position, m_data->items.size());
    } else {
        for (size_t i = 0; i < m_data->items.size(); ++i) {
            if (m_data->items[i].id == position) {
                at = i;
                break;
            }
        }
    }
    m_data->items.insert(m_data->items.begin() + static_cast<long>(at), std::move(item));
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, std::uintptr_t newItem, const char* text) {
    return InsertMenu(UINT(-1), flags | MF_BYPOSITION, newItem, text);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    if (!m_data) return FALSE;
    for (size_t i = 0; i < m_data->items.size(); ++i) {
        const bool match = (flags & MF_BYPOSITION) ? i == position : m_data->items[i].id == position;
        if (match) {
            m_data->items.erase(m_data->items.begin() + static_cast<long>(i));
            return TRUE;
        }
    }
    return FALSE;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    if (!m_data) return UINT(-1);
    for (size_t i = 0; i < m_data->items.size(); ++i) {
        const Item& it = m_data->items[i];
        if ((flags & MF_BYPOSITION) ? i == item : (!it.popup && it.id == item)) return it.flags;
    }
    return UINT(-1);
}

namespace {
void Fill(QMenu* menu, const CMenu::Data& data, UINT* chosen);

// Tells the event stream of each pop-up (the menu or one of its pop-ups)
// once it has been painted after it was shown: its items, a checked one
// marked with "*", mnemonic marks left out.
class ShownMenus : public QObject {
public:
    using QObject::QObject;
    void Watch(QMenu* menu) {
        if (platform::EventsWatched()) menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(object);
        if (!menu) return false;
        if (event->type() == QEvent::Show) menu->setProperty("pomrelReported", false);
        if (event->type() == QEvent::Paint && !menu->property("pomrelReported").toBool()) {
            menu->setProperty("pomrelReported", true);
            // After the paint is done and its pixels have gone out.
            QTimer::singleShot(0, menu, [menu] { platform::PostEvent("menu", Items(menu)); });
        }
        return false;
    }

private:
    static std::string Items(QMenu* menu) {
        std::string items;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            QString text = action->text();
            text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&'));
            text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
            if (!items.empty()) items += " | ";
            items += (action->isChecked() ? "*" : "") + text.toStdString();
        }
        return items;
    }
};
}  // namespace

UINT CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) {
    if (!m_data) return 0;
    if (const platform::PopupMenuHandler handler = platform::CurrentSeams().popupMenu) {
        platform::PopupMenuRequest request;
        for (const Item& item : m_data->items) request.items.emplace_back(item.popup ? 0 : item.id, item.text);
        request.x = x;
        request.y = y;
        request.flags = flags;
        return handler(request);
    }
    QMenu menu(owner ? platform::WidgetFromHandle(owner->GetSafeHwnd()) : nullptr);
    UINT chosen = 0;
    Fill(&menu, *m_data, &chosen);
    ShownMenus reporter;
    reporter.Watch(&menu);
    for (QMenu* sub : menu.findChildren<QMenu*>()) reporter.Watch(sub);
    menu.exec(QPoint(x, y));
    return chosen;
}

namespace {
void Fill(QMenu* menu, const CMenu::Data& data, UINT* chosen) {
    for (const auto& item : data.items) {
        if ((item.flags & MF_SEPARATOR) || (!item.popup && item.id == 0 && item.text.empty())) {
            menu->addSeparator();
            continue;
        }
        const QString text = QString::fromStdString(item.text).replace('\t', "\t");
        const bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        if (item.popup) {
            QMenu* sub = menu->addMenu(text);
            sub->menuAction()->setEnabled(enabled);
            Fill(sub, *item.popup, chosen);
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, [chosen, id] { *chosen = id; });
    }
}
}  // namespace
