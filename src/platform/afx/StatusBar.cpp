/*
 * Keeps a row of text panes in m_panes, works out where each one lies and paints them.
 * SetIndicators builds the row, and the pane setters change one entry and ask for a repaint.
 * Rectangles are not stored: GetItemRect computes them from the current widths, styles and client
 * size, so painting follows a resize or style change by itself. At update time OnUpdateCmdUI
 * passes each command pane to its handler through an adapter that writes back into the same panes.
 * An index out of range changes nothing and reads as 0 or empty text.
 */
#include "platform/afx/StatusBar.h"

#include "platform/afx/DC.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/Strings.h"
#include "platform/afx/WndImpl.h"
#include "platform/sys/Events.h"

#include <QMainWindow>

#include <algorithm>

namespace {
constexpr int kEdge = 2;     // space left and right of all panes
constexpr int kGap = 2;      // space between panes
constexpr int kBorder = 1;   // the line around a pane with borders
// Space above the panes; GetItemRect leaves one pixel below them.
constexpr int kTopGap = 2;

// A pane's enable and text state as its update handler sets it.
class CStatusCmdUI : public CCmdUI {
public:
    explicit CStatusCmdUI(CStatusBar* bar) : m_bar(bar) {}
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        const UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex));
        const UINT wanted = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        // SetPaneStyle invalidates the bar, so an enable state that stays the same is not written
        // again.
        if (wanted != style) m_bar->SetPaneStyle(static_cast<int>(m_nIndex), wanted);
    }
    void SetCheck(int check) override {
        const UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // Any nonzero check sets the bit, 2 as well as 1.
        m_bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(const char* text) override { m_bar->SetPaneText(static_cast<int>(m_nIndex), text); }

private:
    CStatusBar* m_bar;
};
}  // namespace

CStatusBar::CStatusBar() {
    m_cxLeftBorder = kEdge;
    m_cxRightBorder = kEdge;
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    if (!CreateBar(parent, style, id, "", 0, 0)) return FALSE;
    auto* bar = static_cast<QStatusBar*>(Impl()->widget());
    // A main window takes ownership of the bar and places it in its layout; under any other parent
    // the bar stays an ordinary child at the geometry it was given.
    if (auto* main = qobject_cast<QMainWindow*>(platform::WidgetFromHandle(parent->GetSafeHwnd()))) {
        main->setStatusBar(bar);
    }
    if (!(style & WS_VISIBLE)) bar->hide();
    return TRUE;
}

platform::WndImpl* CStatusBar::CreateBarImpl(const CREATESTRUCT& cs) {
    auto* widget = new platform::StatusWidget(platform::WidgetFromHandle(cs.hwndParent));
    widget->setSizeGripEnabled(false);
    // Room for a line of text or a slider, as the original bar has.
    widget->setFixedHeight(widget->fontMetrics().height() + 8);
    // The fixed height set above wins over cs.cy, and CalcFixedSize later reports that same
    // height.
    widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    auto* impl = new platform::WndImpl(this, widget);
    widget->impl = impl;
    impl->style = cs.style;
    return impl;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    // A count of 0 is valid even with null ids and empties the bar.
    if (!GetSafeHwnd() || count < 0 || (count > 0 && !ids)) return FALSE;
    // The old panes go first, so when a string is missing the bar holds just the new panes built
    // before that id.
    m_panes.clear();
    // Null when the owner is not a frame; a separator in pane 0 then starts without text.
    const auto* frame = dynamic_cast<const CFrameWnd*>(m_pOwner);
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        if (ids[i] == ID_SEPARATOR) {
            if (i == 0 && frame) pane.text = LoadResourceString(frame->m_nIdleText);
            pane.width = 100;
        } else if (!LoadString(ids[i], pane.text)) {
            return FALSE;
        } else {
            // The width comes from the indicator's own text in the bar's font. SetPaneText does
            // not change it, so longer text set later needs SetPaneInfo to widen the pane.
            pane.width = Impl()->widget()->fontMetrics().horizontalAdvance(QString::fromStdString(pane.text));
        }
        // Pane 0 takes the spare width whatever its id is.
        if (i == 0) pane.style |= SBPS_STRETCH;
        m_panes.push_back(pane);
    }
    Invalidate();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].id : 0;
}

// The first pass adds up the space all panes need and finds the stretchy one; the second walks
// from the left to the wanted pane. In a bar 400 wide, bordered panes of 100 (stretchy) and 30 use
// 4 + 102 + 34 = 140, which leaves 260 extra. Pane 0 then spans 2 to 364 and pane 1 spans 366 to
// 398.
void CStatusBar::GetItemRect(int index, RECT* rect) const {
    *rect = RECT{};
    if (index < 0 || index >= GetCount()) return;
    RECT client;
    GetClientRect(&client);
    // The stretchy pane (the first that has the style) takes what the
    // others leave, never less than its own width.
    int used = m_cxLeftBorder + m_cxRightBorder;
    int stretch = -1;
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& p = m_panes[i];
        used += p.width + ((p.style & SBPS_NOBORDERS) ? 0 : 2 * kBorder) + (i ? kGap : 0);
        if (stretch < 0 && (p.style & SBPS_STRETCH)) stretch = static_cast<int>(i);
    }
    // In a bar too narrow for its panes nothing is shrunk: the extra is 0 and the panes on the
    // right are clipped below.
    const int extra = std::max(0, static_cast<int>(client.right) - used);
    int x = m_cxLeftBorder;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[static_cast<std::size_t>(i)];
        const int border = (p.style & SBPS_NOBORDERS) ? 0 : kBorder;
        const int width = p.width + 2 * border + (i == stretch ? extra : 0);
        if (i == index) {
            const int right = std::min<int>(x + width, client.right - m_cxRightBorder);
            const int bottom = static_cast<int>(client.bottom) - 1;
            *rect = RECT{x, std::min(kTopGap, bottom), std::max(x, right), bottom};
            // A pane wholly past the right edge has its right equal to its left here and becomes
            // all zeros, which OnPaint skips.
            if (rect->right <= rect->left || rect->bottom <= rect->top) *rect = RECT{};
            return;
        }
        x += width + kGap;
    }
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL update) {
    if (index < 0 || index >= GetCount()) return FALSE;
    std::string& shown = m_panes[static_cast<std::size_t>(index)].text;
    const std::string wanted = text ? text : "";
    // The comparison must come before the assignment: setting the same text again posts no event.
    if (wanted != shown) platform::PostEventF("status", "%d %s", index, wanted.c_str());
    shown = wanted;
    if (update) Invalidate();
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].text : std::string();
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount()) return;
    Pane& p = m_panes[static_cast<std::size_t>(index)];
    p.id = id;
    p.style = style;
    // This is the width inside the border; GetItemRect adds 2 for a bordered pane, so 30 takes up
    // 32.
    p.width = width;
    Invalidate();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    id = GetItemID(index);
    style = GetPaneStyle(index);
    width = index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].width : 0;
}

UINT CStatusBar::GetPaneStyle(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount()) return;
    m_panes[static_cast<std::size_t>(index)].style = style;
    Invalidate();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    // One adapter serves all panes. Its overrides find their pane by m_nIndex, so id and index
    // must both be set before DoUpdate runs.
    CStatusCmdUI ui(this);
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = m_panes[static_cast<std::size_t>(i)].id;
        if (id == ID_SEPARATOR) continue;  // the message pane is nobody's command
        ui.m_nID = id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}

SIZE CStatusBar::CalcFixedSize() const {
    RECT client;
    GetClientRect(&client);
    return {client.right, Impl() ? Impl()->widget()->height() : 0};
}

void CStatusBar::OnPaint() {
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[static_cast<std::size_t>(i)];
        CRect r;
        GetItemRect(i, &r);
        if (r.IsRectEmpty()) continue;
        if (!(p.style & SBPS_NOBORDERS)) {
            // Gray above and left with white below and right makes the pane look sunken. Right and
            // bottom lie just outside the rectangle, hence the - 1 for the last two lines.
            dc.FillSolidRect(r.left, r.top, r.Width(), 1, RGB(128, 128, 128));
            dc.FillSolidRect(r.left, r.top, 1, r.Height(), RGB(128, 128, 128));
            dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, RGB(255, 255, 255));
            dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), RGB(255, 255, 255));
        }
        dc.SetTextColor((p.style & SBPS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
        CRect text(r.left + 2, r.top, r.right - 2, r.bottom);
        // DT_NOPREFIX draws an ampersand in the text as it is instead of underlining the next
        // letter.
        dc.DrawText(p.text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}
