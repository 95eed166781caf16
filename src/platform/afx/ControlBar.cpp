/*
 * Creates control bars and moves them between two containers: a fixed QToolBar, the holder, while
 * docked, and a floating frame with a dock bar inside it while floating. CreateBar makes the
 * window and adds it to a parent frame; Dock and Float then reparent the same bar widget, so its
 * contents survive the move. The containers are made when first needed, then hidden and reused.
 * m_bFloating says which one counts, and IsVisible and ShowBar rely on it, so it must change
 * together with the container.
 */
#include "platform/afx/ControlBar.h"

#include "platform/afx/FrameWnd.h"
#include "platform/afx/KeyRoute.h"
#include "platform/afx/MiniFrame.h"
#include "platform/afx/OuterGeometry.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/WndImpl.h"

#include <QMainWindow>
#include <QPointer>
#include <QToolBar>

namespace {

// The bar's widget carries its holder as a dynamic property, stored as a QObject pointer and cast
// back in Holder. A bar that was never docked has no such property and yields null.
constexpr const char* kHolderProperty = "pomrelDockHolder";

QWidget* WidgetOf(const CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->widget() : nullptr; }

// The tool window of a floating bar. Closing it (a window manager may still
// send a close) hides the bar instead of destroying it, so the bar can be
// shown again.
class CFloatingFrame : public CWnd {
public:
    explicit CFloatingFrame(CControlBar* bar) : m_bar(bar) {}

protected:
    void OnClose() override {
        if (CFrameWnd* frame = m_bar->GetDockingFrame()) {
            frame->ShowControlBar(m_bar, FALSE, FALSE);
        } else {
            m_bar->ShowBar(FALSE);
        }
    }

private:
    CControlBar* m_bar;
};

// A window of the platform for the bar to float in: the floating frame (top
// level, a mini frame over the owner) or the dock bar inside it.
void MakeWindow(CWnd* wnd, QWidget* parent, bool floatingFrame, DWORD style) {
    platform::WndWidget* widget =
        floatingFrame ? new platform::MiniFrameWidget(parent) : new platform::WndWidget(parent);
    auto* impl = new platform::WndImpl(wnd, widget);
    widget->impl = impl;
    impl->style = style;
    impl->drawsOwnCaption = floatingFrame;
    wnd->AttachImpl(impl);
}

int CaptionHeight(CWnd* floating) {
    auto* frame = dynamic_cast<platform::MiniFrameWidget*>(WidgetOf(floating));
    return frame ? frame->CaptionHeight() : 0;
}

QToolBar* Holder(QWidget* bar) { return bar ? qobject_cast<QToolBar*>(bar->property(kHolderProperty).value<QObject*>()) : nullptr; }

}  // namespace

CControlBar::CControlBar() = default;

// CreateBar under a frame, Dock and Float each set m_pDockFrame and add the bar to that frame;
// this undoes the addition.
CControlBar::~CControlBar() {
    if (m_pDockFrame) m_pDockFrame->RemoveControlBar(this);
}

// Refuses a parent without a window, and a bar that already has one. If OnCreate answers -1 the
// new window is destroyed again. Adding the bar to the frame comes last, so a bar that failed to
// create is not added.
BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, const char* name, int cx, int cy) {
    if (!parent || !parent->GetSafeHwnd() || GetSafeHwnd()) return FALSE;
    m_nID = id;
    m_pOwner = parent;
    // The low word holds the bar's own style bits; the rest are the window's.
    m_dwStyle = style & 0xFFFF;
    CREATESTRUCT cs;
    cs.hwndParent = parent->GetSafeHwnd();
    // For example, style 0x50002034 leaves 0x2034 in m_dwStyle and gives the window 0x50000000
    // together with WS_CHILD_STYLE.
    cs.style = (style & ~DWORD{0xFFFF}) | WS_CHILD_STYLE;
    cs.cx = cx;
    cs.cy = cy;
    cs.lpszName = name ? name : "";
    if (!PreCreateWindow(cs)) return FALSE;
    AttachImpl(CreateBarImpl(cs));
    // Tests cs rather than the style argument, because PreCreateWindow may have changed it.
    if (!(cs.style & WS_VISIBLE)) Impl()->widget()->hide();
    if (m_impl->Dispatch(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        m_pDockFrame = frame;
        frame->AddControlBar(this);
    }
    return TRUE;
}

platform::WndImpl* CControlBar::CreateBarImpl(const CREATESTRUCT& cs) {
    return platform::CreateWindowFor(this, cs, false);
}

int CControlBar::OnCreate(CREATESTRUCT* cs) { return CWnd::OnCreate(cs); }

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
}

void CControlBar::OnDestroy() {
    // The floating frame stays (empty and hidden) until the bar object goes:
    // it may be the window whose destruction is under way.
    if (QWidget* floating = WidgetOf(m_pFloatFrame.get())) floating->hide();
    if (QToolBar* holder = Holder(WidgetOf(this))) holder->hide();
    CWnd::OnDestroy();
}

BOOL CControlBar::IsVisible() const {
    QWidget* w = WidgetOf(this);
    // isHidden is the widget's own flag; isVisible would also be false while an ancestor is not
    // yet shown.
    if (!w || w->isHidden()) return FALSE;
    if (m_bFloating) {
        auto* floating = dynamic_cast<platform::MiniFrameWidget*>(WidgetOf(m_pFloatFrame.get()));
        return floating && floating->IsShownOrWaiting();
    }
    return TRUE;
}

SIZE CControlBar::CalcFixedSize() const {
    QWidget* w = WidgetOf(this);
    if (!w) return {};
    // A widget without a layout or a hint of its own has an invalid sizeHint, and then its present
    // size is taken.
    const QSize hint = w->sizeHint().isValid() ? w->sizeHint() : w->size();
    return {hint.width(), hint.height()};
}

void CControlBar::Dock(CFrameWnd* frame, DWORD align) {
    m_pDockFrame = frame;
    frame->AddControlBar(this);
    QWidget* bar = WidgetOf(this);
    auto* main = qobject_cast<QMainWindow*>(WidgetOf(frame));
    if (!bar || !main) {
        m_bFloating = FALSE;
        return;
    }
    // Must be read before the floating frame is hidden and m_bFloating is cleared, since IsVisible
    // consults both. Read later, a shown floating bar could be taken for a hidden one.
    const bool shown = IsVisible();
    if (QWidget* floating = WidgetOf(m_pFloatFrame.get())) floating->hide();
    m_bFloating = FALSE;
    QToolBar* holder = Holder(bar);
    if (!holder) {
        holder = new QToolBar(main);
        holder->setMovable(false);
        holder->setFloatable(false);
        holder->setContextMenuPolicy(Qt::PreventContextMenu);
        bar->setProperty(kHolderProperty, QVariant::fromValue(static_cast<QObject*>(holder)));
    }
    // Top wins whenever its bit is set, then bottom, then left. An align with all four side bits
    // therefore docks at the top, and so does one with the right bit alone or with none.
    const Qt::ToolBarArea area = (align & CBRS_ALIGN_BOTTOM) && !(align & CBRS_ALIGN_TOP) ? Qt::BottomToolBarArea
                                 : (align & CBRS_ALIGN_LEFT) && !(align & CBRS_ALIGN_TOP) ? Qt::LeftToolBarArea
                                                                                          : Qt::TopToolBarArea;
    main->addToolBar(area, holder);
    holder->addWidget(bar);
    bar->setVisible(shown);
    holder->setVisible(shown);
}

void CControlBar::Float(CFrameWnd* frame, POINT point, DWORD) {
    QWidget* bar = WidgetOf(this);
    QWidget* owner = WidgetOf(frame);
    if (!bar || !owner) return;
    m_pDockFrame = frame;
    frame->AddControlBar(this);
    // Read before setParent below, because Qt hides a widget when its parent changes; the state is
    // put back once the bar is in place.
    const bool shown = !bar->isHidden();
    if (QToolBar* holder = Holder(bar)) holder->hide();
    if (!m_pFloatFrame || !m_pFloatFrame->GetSafeHwnd()) {
        m_pFloatFrame = std::make_unique<CFloatingFrame>(this);
        MakeWindow(m_pFloatFrame.get(), owner, true, WS_POPUP | WS_CAPTION | WS_SYSMENU);
        // Keys typed while the bar is active are the frame's, as on the frame.
        platform::LendKeysToMainWindow(m_pFloatFrame.get());
        // The dock bar's widget is a child of the floating frame's widget, so the frame has to be
        // made first. It is shown at once and from then on appears and disappears with the frame.
        m_pDockBar = std::make_unique<CWnd>();
        MakeWindow(m_pDockBar.get(), WidgetOf(m_pFloatFrame.get()), false, WS_CHILD_STYLE | WS_VISIBLE);
        WidgetOf(m_pDockBar.get())->show();
    }
    m_bFloating = TRUE;
    m_pFloatFrame->SetWindowText(GetWindowText());
    QWidget* dock = WidgetOf(m_pDockBar.get());
    if (bar->parentWidget() != dock) bar->setParent(dock);
    bar->move(0, 0);
    bar->setVisible(shown);
    // Fitting comes before SetRect, which takes the floating widget's size as its own; the other
    // way round the window would be placed with a stale size.
    FitFloatingFrame();
    QWidget* floating = WidgetOf(m_pFloatFrame.get());
    m_pFloatFrame->Impl()->Outer()->SetRect(QRect(QPoint(point.x, point.y), floating->size()));
    floating->setVisible(shown);
}

// The window is the bar's size plus the caption on top. A bar of 120 by 26 with a caption of 16
// puts the dock bar at (0, 16) and makes the window 120 by 42. Does nothing for a bar that has
// never floated.
void CControlBar::FitFloatingFrame() {
    QWidget* bar = WidgetOf(this);
    QWidget* dock = WidgetOf(m_pDockBar.get());
    QWidget* floating = WidgetOf(m_pFloatFrame.get());
    if (!bar || !dock || !floating) return;
    const SIZE size = CalcFixedSize();
    const int caption = CaptionHeight(m_pFloatFrame.get());
    bar->resize(size.cx, size.cy);
    dock->setGeometry(0, caption, size.cx, size.cy);
    floating->setFixedSize(size.cx, size.cy + caption);
}

// Only the container in use follows the bar; the other was hidden by Dock or Float and has to stay
// so, or an empty strip or window would appear.
void CControlBar::ShowBar(BOOL show) {
    QWidget* bar = WidgetOf(this);
    if (!bar) return;
    bar->setVisible(show);
    if (QToolBar* holder = Holder(bar); holder && !m_bFloating) holder->setVisible(show);
    if (QWidget* floating = WidgetOf(m_pFloatFrame.get()); floating && m_bFloating) floating->setVisible(show);
}
