/*
 * Keeps a row of QToolButtons in step with a list of button records. m_buttons holds ids, styles
 * and image numbers; m_widgets holds the matching Qt buttons at the same indexes and the icons cut
 * from a bitmap strip. LoadToolBar sets the sizes, cuts the images and then creates the buttons.
 * SyncButton copies a record's state to its widget, and Relayout places the widgets by
 * GetItemRect. A click is posted to the owner as WM_COMMAND, and OnUpdateCmdUI brings enable and
 * check states back.
 */
#include "platform/afx/ToolBar.h"

#include "platform/afx/Bitmaps.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/Strings.h"
#include "platform/afx/WndImpl.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kSeparatorWidth = 8;

// A button's enable and check state as its command's update handler sets it.
class CToolCmdUI : public CCmdUI {
public:
    explicit CToolCmdUI(CToolBar* bar) : m_bar(bar) {}
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        const int i = static_cast<int>(m_nIndex);
        const UINT style = m_bar->GetButtonStyle(i);
        const UINT wanted = on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
        // SetButtonStyle refreshes icon, states and tooltip, so it is called just for a real
        // change.
        if (wanted != style) m_bar->SetButtonStyle(i, wanted);
    }
    void SetCheck(int check) override {
        const int i = static_cast<int>(m_nIndex);
        // Both bits are cleared first, so the two states exclude each other: 1 is checked, 2 is
        // indeterminate, and other values leave neither bit set.
        const UINT style = m_bar->GetButtonStyle(i) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        const UINT wanted = style | (check == 1 ? TBBS_CHECKED : check == 2 ? TBBS_INDETERMINATE : 0);
        if (wanted != m_bar->GetButtonStyle(i)) m_bar->SetButtonStyle(i, wanted);
    }
    // A handler's text is ignored: the button shows an icon, and its tooltip comes from the string
    // table.
    void SetText(const char*) override {}

private:
    CToolBar* m_bar;
};
}  // namespace

// The QPointers turn null when Qt deletes a button along with its parent bar, so a late call finds
// null instead of a dead pointer.
struct CToolBar::Widgets {
    std::vector<QPointer<QToolButton>> buttons;  // null for separators
    std::vector<QPixmap> images;
};

CToolBar::CToolBar() : m_widgets(std::make_unique<Widgets>()) {}
// Defaulted here, after Widgets is defined, because deleting it needs the complete type.
CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id, "", 0, 0); }

BOOL CToolBar::LoadToolBar(UINT id) {
    const platform::ToolBarResource* resource = platform::FindToolBar(id);
    if (!resource || !GetSafeHwnd()) return FALSE;
    // The sizes come first: LoadBitmap checks the height against m_cyImage and cuts by m_cxImage.
    // An image of 16 by 15 gives buttons of 23 by 22.
    m_cxImage = resource->imageWidth;
    m_cyImage = resource->imageHeight;
    m_cxButton = m_cxImage + 7;
    m_cyButton = m_cyImage + 7;
    if (!LoadBitmap(id)) return FALSE;
    return SetButtons(resource->commands.data(), static_cast<int>(resource->commands.size()));
}

BOOL CToolBar::LoadBitmap(UINT id) {
    const platform::BitmapResource* bitmap = platform::FindBitmap(id);
    if (!bitmap || !GetSafeHwnd() || bitmap->height != m_cyImage || bitmap->width < m_cxImage ||
        bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height)) {
        return FALSE;
    }
    // QImage reads the resource's pixels in place, four bytes each, hence the size check above.
    // The copy below gives each icon its own pixels.
    const QImage strip(reinterpret_cast<const uchar*>(bitmap->pixels.data()), bitmap->width, bitmap->height,
                       bitmap->width * 4, QImage::Format_ARGB32);
    m_widgets->images.clear();
    // A strip 50 wide with images of 16 gives three, at 0, 16 and 32; the last 2 columns are left
    // out.
    for (int x = 0; x + m_cxImage <= bitmap->width; x += m_cxImage) {
        m_widgets->images.push_back(QPixmap::fromImage(strip.copy(x, 0, m_cxImage, m_cyImage)));
    }
    m_nBitmap = id;
    for (int i = 0; i < GetCount(); ++i) SyncButton(i);
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    if (!GetSafeHwnd() || count < 0 || (count > 0 && !ids)) return FALSE;
    for (auto& b : m_widgets->buttons) delete b.data();
    m_widgets->buttons.clear();
    m_buttons.clear();
    int image = 0;
    QWidget* bar = Impl()->widget();
    for (int i = 0; i < count; ++i) {
        Button button;
        button.id = ids[i];
        QToolButton* widget = nullptr;
        if (ids[i] == ID_SEPARATOR) {
            button.style = TBBS_SEPARATOR;
        } else {
            // Separators use up no image: for a command, a separator and a command the images are
            // 0, none and 1.
            button.image = image++;
            widget = new QToolButton(bar);
            widget->setFocusPolicy(Qt::NoFocus);
            const UINT command = ids[i];
            // Posted, as a click must not run a command (which may close
            // the window and this bar with it) inside the button's own signal.
            QObject::connect(widget, &QToolButton::clicked, [this, command] {
                if (m_pOwner) m_pOwner->PostMessage(WM_COMMAND, command, 0);
            });
            widget->show();
        }
        m_buttons.push_back(button);
        m_widgets->buttons.emplace_back(widget);
    }
    for (int i = 0; i < GetCount(); ++i) SyncButton(i);
    Relayout();
    return TRUE;
}

int CToolBar::CommandToIndex(UINT id) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<std::size_t>(index)].id : 0;
}

UINT CToolBar::GetButtonStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<std::size_t>(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount()) return;
    Button& b = m_buttons[static_cast<std::size_t>(index)];
    // Of the style bits, GetItemRect looks at these two alone, so other changes need no new
    // layout. A hidden button therefore keeps its place.
    const bool wrapChanged = ((b.style ^ style) & (TBBS_WRAPPED | TBBS_SEPARATOR)) != 0;
    b.style = style;
    SyncButton(index);
    if (wrapChanged) Relayout();
}

void CToolBar::SyncButton(int index) {
    QToolButton* w = m_widgets->buttons[static_cast<std::size_t>(index)];
    if (!w) return;
    const Button& b = m_buttons[static_cast<std::size_t>(index)];
    if (b.image >= 0 && b.image < static_cast<int>(m_widgets->images.size())) {
        w->setIcon(QIcon(m_widgets->images[static_cast<std::size_t>(b.image)]));
        w->setIconSize(QSize(m_cxImage, m_cyImage));
    }
    // Checkable comes first: Qt ignores setChecked on a button that is not checkable.
    w->setCheckable((b.style & TBBS_CHECKBOX) != 0);
    w->setChecked((b.style & TBBS_CHECKED) != 0);
    w->setEnabled(!(b.style & TBBS_DISABLED));
    w->setVisible(!(b.style & TBBS_HIDDEN));
    if (const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0; w->autoRaise() != flat) w->setAutoRaise(flat);
    w->setToolTip(QString::fromStdString(GetButtonToolTip(index)));
}

std::string CToolBar::GetButtonToolTip(int index) const {
    if (!(m_dwStyle & CBRS_TOOLTIPS) || index < 0 || index >= GetCount()) return {};
    const std::string text = LoadResourceString(m_buttons[static_cast<std::size_t>(index)].id);
    const auto nl = text.find('\n');
    // The tip is what follows the first newline: "Open a file", a newline and "Open" give "Open".
    // A text without a newline gives no tip.
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

void CToolBar::ClickButton(int index) {
    if (index < 0 || index >= GetCount()) return;
    // Goes through the same clicked signal as the mouse, so the command is posted here too. Qt
    // ignores click on a disabled button, and separators have no widget.
    if (QToolButton* w = m_widgets->buttons[static_cast<std::size_t>(index)]) w->click();
}

void CToolBar::SetBarStyle(DWORD style) {
    CControlBar::SetBarStyle(style);
    // Tooltips depend on the bar's style, so the buttons are refreshed after it changes.
    for (int i = 0; i < GetCount(); ++i) SyncButton(i);
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
    *rect = RECT{};
    int x = m_cxLeftBorder;
    int y = m_cyTopBorder;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<std::size_t>(i)];
        const int width = (b.style & TBBS_SEPARATOR) ? kSeparatorWidth : m_cxButton;
        if (i == index) {
            *rect = RECT{x, y, x + width, y + m_cyButton};
            return;
        }
        x += width;
        // The wrap takes effect after the item that carries it. With buttons of 23 by 22 and no
        // borders, a button, a separator and a wrapped button span 0 to 23, 23 to 31 and 31 to 54;
        // the next item starts at x 0, y 22.
        if (b.style & TBBS_WRAPPED) {
            x = m_cxLeftBorder;
            y += m_cyButton;
        }
    }
}

SIZE CToolBar::CalcFixedSize() const {
    int width = 0;
    int height = 0;
    for (int i = 0; i < GetCount(); ++i) {
        RECT r;
        GetItemRect(i, &r);
        width = std::max<int>(width, r.right);
        height = std::max<int>(height, r.bottom);
    }
    return {width + m_cxRightBorder, std::max(height, m_cyTopBorder) + m_cyBottomBorder};
}

void CToolBar::Relayout() {
    for (int i = 0; i < GetCount(); ++i) {
        if (QToolButton* w = m_widgets->buttons[static_cast<std::size_t>(i)]) {
            RECT r;
            GetItemRect(i, &r);
            w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
    }
    if (QWidget* bar = Impl() ? Impl()->widget() : nullptr) {
        const SIZE size = CalcFixedSize();
        // Fixed, so that a Qt layout cannot stretch the bar beyond its buttons.
        bar->setFixedSize(size.cx, size.cy);
    }
    if (IsFloating()) FitFloatingFrame();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CToolCmdUI ui(this);
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<std::size_t>(i)];
        if (b.style & TBBS_SEPARATOR) continue;
        ui.m_nID = b.id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target, disableIfNoHandler);
        // The flat look follows the window style, which may change any time.
        // Qt repaints a button on every setAutoRaise: only a change is set,
        // or the bar would be drawn ten times a second while nothing moves.
        const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0;
        if (QToolButton* w = m_widgets->buttons[static_cast<std::size_t>(i)]; w && w->autoRaise() != flat) {
            w->setAutoRaise(flat);
        }
    }
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TB_BUTTONCOUNT) return GetCount();
    return CControlBar::WindowProc(message, wParam, lParam);
}
