#include "platform/afx/Wnd.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/DC.h"
#include "platform/afx/KeyRoute.h"
#include "platform/afx/Menu.h"
#include "platform/afx/OwnerDraw.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/OuterGeometry.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/WndImpl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

// These three serve only by their addresses, which SetWindowPos compares with its first argument;
// they never have a window.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // After DestroyWindow m_impl is empty and nothing is left to do here. Otherwise the widget is
    // hidden at once but deleted later, as this may run inside one of its own events.
    if (m_impl) {
        m_impl->Detach();
        if (QWidget* w = m_impl->widget()) {
            w->hide();
            w->deleteLater();
        }
    }
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    // A widget of the platform's own (an edit of a dialog) answers for the
    // window around it, never for a window beyond its own top-level window:
    // a message box's button is no part of the frame that owns the box.
    for (QWidget* w = platform::WidgetFromHandle(hwnd); w; w = w->parentWidget()) {
        if (platform::WndImpl* impl = platform::ImplOf(w)) return impl->wnd();
        if (w->isWindow()) break;
    }
    return nullptr;
}

void CWnd::AttachImpl(platform::WndImpl* impl) {
    // Takes ownership of impl and drops any earlier one. The handle is derived from the widget, so
    // the two must change together.
    m_impl.reset(impl);
    m_hWnd = impl ? platform::HandleFromWidget(impl->widget()) : nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint pt(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                    static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))));
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE:
        OnSize(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, pt); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, pt); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, pt); return 0;
    case WM_KEYDOWN: OnKeyDown(flags, 1, 0); return 0;
    case WM_SYSKEYDOWN: return Default();
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : Default();
    case WM_INITMENU: OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam))); return 0;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;
    case WM_DROPFILES:
        if (m_impl) OnDropFiles(m_impl->droppedFiles.data(), m_impl->droppedFiles.size());
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(lParam));
        return 0;
    case WM_NOTIFY: {
        LRESULT result = 0;
        return OnNotify(wParam, lParam, &result) ? result : Default();
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        LRESULT result = 0;
        if (item && ReflectToChild(item->hwndItem, message, wParam, lParam, &result)) return TRUE;
        OnDrawItem(static_cast<int>(wParam), item);
        return TRUE;
    }
    default: return Default();
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (lParam != 0) {
        // A control's notification: the control may take it itself; other
        // codes than a click go to the handlers named for that code.
        LRESULT result = 0;
        if (ReflectToChild(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, &result)) return TRUE;
        // These codes skip the enabled test below, which is meant for clicks and menu commands.
        if (HIWORD(wParam) != BN_CLICKED) return OnCmdMsg(id, HIWORD(wParam), nullptr);
    }
    // A command reported disabled by its update handler is not carried out.
    CTestCmdUI state;
    state.m_nID = id;
    // The handler's return value is not used; what counts is the enabled flag it leaves in state.
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state);
    // TRUE reports the command as handled, so WindowProc does not pass a disabled command on to
    // Default.
    if (!state.m_bEnabled) return TRUE;
    return OnCmdMsg(id, CN_COMMAND, nullptr);
}

LRESULT CWnd::Default() { return m_impl ? m_impl->DefaultForCurrent() : 0; }

int CWnd::OnCreate(CREATESTRUCT*) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnTimer(std::uintptr_t) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDropFiles(const std::string*, std::size_t) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT*) {}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Without a header, or if the control declines, this returns FALSE and WindowProc falls back
    // to Default.
    return header && ReflectToChild(header->hwndFrom, WM_NOTIFY, 0, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::DestroyWindow() {
    // A second call, or one made from the later steps below, finds no m_impl and returns FALSE.
    if (!m_impl) return FALSE;
    QWidget* widget = m_impl->widget();
    platform::ReleaseModalWindows(widget);
    // Children go first, as their parent's window takes them along.
    if (widget) {
        for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // FromHandle climbs to the surrounding window, so a plain Qt child answers with this
            // very window. Without the test against this, the call would recurse into itself.
            if (CWnd* wnd = CWnd::FromHandle(platform::HandleFromWidget(child)); wnd && wnd != this) {
                wnd->DestroyWindow();
            }
        }
    }
    // Timers stop before WM_DESTROY, so the ones set so far do not tick while the handlers clean
    // up.
    for (auto& [id, timer] : m_impl->timers) {
        timer->stop();
        timer->deleteLater();  // may be inside its own tick
    }
    m_impl->timers.clear();
    // Sent while m_impl and the handle are still in place, so OnDestroy can still use the window,
    // its parent and its styles.
    WindowProc(WM_DESTROY, 0, 0);
    // From here on the object counts as having no window, while the local pointer keeps the
    // platform side alive until the widget has been dealt with.
    std::unique_ptr<platform::WndImpl> impl = std::move(m_impl);
    impl->Detach();
    m_hWnd = nullptr;
    if (widget) {
        widget->hide();
        // Leaves the parent at once, because the deletion itself waits for the event loop; until
        // then the parent would still list it as a child and could delete it.
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    impl.reset();
    OnNcDestroy();
    PostNcDestroy();  // may delete this
    return TRUE;
}

namespace {
QWidget* W(const CWnd* wnd) {
    return wnd->Impl() ? wnd->Impl()->widget() : nullptr;
}
}  // namespace

void CWnd::SetWindowText(const char* text) {
    QWidget* w = W(this);
    if (!w) return;
    // A control's text is what it shows; a window's is its caption.
    if (!w->isWindow() && platform::SetControlText(w, text ? text : "")) return;
    w->setWindowTitle(QString::fromUtf8(text ? text : ""));
}

std::string CWnd::GetWindowText() const {
    QWidget* w = W(this);
    if (!w) return std::string();
    std::string text;
    if (!w->isWindow() && platform::GetControlText(w, text)) return text;
    return w->windowTitle().toStdString();
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    QWidget* w = W(this);
    if (!w) return;
    if (platform::OuterGeometry* outer = m_impl->Outer()) {
        if (w->isMaximized()) w->showNormal();
        outer->SetRect(QRect(x, y, width, height));
    } else {
        w->setGeometry(x, y, std::max(0, width), std::max(0, height));
    }
    if (repaint) w->update();
}

void CWnd::MoveWindow(const RECT* r, BOOL repaint) {
    // Right and bottom lie just outside the rectangle: 10, 10, 110, 60 makes a window 100 wide and
    // 50 high.
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

void CWnd::GetWindowRect(RECT* rect) const {
    QWidget* w = W(this);
    if (!w) {
        *rect = RECT{};
        return;
    }
    const QRect r = w->isWindow() ? m_impl->Outer()->Rect() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::GetClientRect(RECT* rect) const {
    QWidget* w = W(this);
    if (!w) {
        *rect = RECT{};
        return;
    }
    // A window given a new rectangle has its client area at once, as the
    // display will have it.
    QSize size = w->size();
    if (w->isWindow()) {
        if (const std::optional<QRect> pending = m_impl->Outer()->PendingClient()) size = pending->size();
    }
    *rect = RECT{0, 0, size.width(), size.height()};
}

void CWnd::ClientToScreen(POINT* p) const {
    if (QWidget* w = W(this)) {
        const QPoint g = w->mapToGlobal(QPoint(p->x, p->y));
        p->x = g.x();
        p->y = g.y();
    }
}

void CWnd::ClientToScreen(RECT* r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

DWORD CWnd::GetStyle() const {
    QWidget* w = W(this);
    if (!w) return 0;
    // Visible and maximized are taken from the widget each time, since the user or Qt can change
    // them without the stored style following.
    DWORD style = m_impl->style & ~(WS_VISIBLE | WS_MAXIMIZE);
    if (w->isVisible()) style |= WS_VISIBLE;
    if (w->isWindow() && w->isMaximized()) style |= WS_MAXIMIZE;
    return style;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    if (!m_impl) return FALSE;
    // Maximized is a state here, not a bit: clearing it alone does not
    // restore the window, as with the original bit.
    m_impl->style = (m_impl->style & ~remove) | add;
    m_impl->ApplyTopLevelStyle();
    return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    QWidget* w = W(this);
    if (!w) return FALSE;
    if (!(flags & SWP_NOZORDER) && after) {
        if (after == &wndTopMost || after == &wndNoTopMost) {
            const DWORD ex = after == &wndTopMost ? (m_impl->exStyle | WS_EX_TOPMOST)
                                                  : (m_impl->exStyle & ~WS_EX_TOPMOST);
            if (ex != m_impl->exStyle) {
                m_impl->exStyle = ex;
                m_impl->ApplyTopLevelStyle();
            }
        } else if (after == &wndTop) {
            w->raise();
        }
    }
    if (platform::OuterGeometry* outer = m_impl->Outer(); outer && (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        QRect r = outer->Rect();
        if (!(flags & SWP_NOMOVE)) r.moveTo(x, y);
        if (!(flags & SWP_NOSIZE)) r.setSize(QSize(cx, cy));
        outer->SetRect(r);
    } else if (!outer) {
        if (!(flags & SWP_NOMOVE)) w->move(x, y);
        if (!(flags & SWP_NOSIZE)) w->resize(std::max(0, cx), std::max(0, cy));
    }
    if (flags & SWP_SHOWWINDOW) w->show();
    if (flags & SWP_HIDEWINDOW) w->hide();
    return TRUE;
}

BOOL CWnd::ShowWindow(int command) {
    QWidget* w = W(this);
    if (!w) return FALSE;
    // The result is the visibility before the call, not success: showing a hidden window returns
    // FALSE.
    const BOOL was = w->isVisible();
    switch (command) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE: w->showNormal(); break;
    default: w->show(); break;
    }
    return was;
}

BOOL CWnd::IsZoomed() const {
    QWidget* w = W(this);
    return w && w->isWindow() && w->isMaximized();
}

BOOL CWnd::SetForegroundWindow() {
    QWidget* w = W(this);
    if (!w || !w->isWindow()) return FALSE;
    // Clears the minimized bit alone, so a window that was maximized before comes back maximized.
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    return TRUE;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs the handler before returning, unlike PostMessage, and gives 0 when there is no window.
    return m_impl ? m_impl->Dispatch(message, wParam, lParam) : 0;
}

void CWnd::DragAcceptFiles(BOOL accept) {
    if (QWidget* w = W(this)) {
        m_impl->acceptFiles = accept;
        w->setAcceptDrops(accept);
    }
}

CWnd* CWnd::GetParent() const {
    QWidget* w = W(this);
    if (!w || !w->parentWidget()) return nullptr;
    // Plain Qt widgets in between are skipped, since FromHandle climbs to the nearest CWnd,
    // stopping at a top-level widget.
    return CWnd::FromHandle(platform::HandleFromWidget(w->parentWidget()));
}

CWnd* CWnd::GetParentFrame() const {
    // The search starts at the parent, so a top-level window never returns itself.
    for (CWnd* p = GetParent(); p; p = p->GetParent()) {
        if (QWidget* w = W(p); w && w->isWindow()) return p;
    }
    return nullptr;
}

// The caller owns the new object and must give it to ReleaseDC, which deletes it.
CDC* CWnd::GetDC() { return new CDC(this); }
int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return 1;
}

std::uintptr_t CWnd::SetTimer(std::uintptr_t id, UINT elapse, void*) {
    if (!m_impl) return 0;
    // A new id gets an empty slot that is filled below; a known id reuses its timer, and start
    // then restarts it with the new period instead of adding a second one.
    QTimer*& timer = m_impl->timers[id];
    if (!timer) {
        timer = new QTimer();
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [this, id] {
            // The tick looks at m_impl first because DestroyWindow empties it.
            if (m_impl) m_impl->Dispatch(WM_TIMER, id, 0, nullptr, platform::WndImpl::Origin::Queued);
        });
    }
    timer->start(static_cast<int>(elapse));
    return id;
}

BOOL CWnd::KillTimer(std::uintptr_t id) {
    if (!m_impl) return FALSE;
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();  // may be inside its own tick
    // Dropping the entry lets a later SetTimer with this id make a new timer rather than restart
    // one that is about to be deleted.
    m_impl->timers.erase(it);
    return TRUE;
}

void CWnd::SetFocus() {
    if (QWidget* w = W(this)) w->setFocus();
}
