#include "platform/afx/WndImpl.h"

#include "platform/afx/Accel.h"
#include "platform/afx/DC.h"
#include "platform/afx/OuterGeometry.h"
#include "platform/sys/NativeNames.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/RunLoop.h"
#include "platform/afx/WinApp.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include <set>
#include <unordered_map>

namespace platform {

QEvent::Type PostedMessageEvent::Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
}

namespace {
std::set<QWidget*>& LiveWindows() {
    static std::set<QWidget*> live;
    return live;
}
// Which window each widget realises. Looked up for every message (a
// dynamic property lookup by name cost more than the message itself).
std::unordered_map<const QWidget*, WndImpl*>& Impls() {
    static std::unordered_map<const QWidget*, WndImpl*> impls;
    return impls;
}
}  // namespace

bool IsLiveWindow(HWND hwnd) { return hwnd && LiveWindows().count(WidgetFromHandle(hwnd)) > 0; }

WndImpl* ImplOf(const QWidget* widget) {
    const auto it = Impls().find(widget);
    return it == Impls().end() ? nullptr : it->second;
}

WndImpl::WndImpl(CWnd* wnd, QWidget* widget) : m_wnd(wnd), m_widget(widget) {
    Impls()[widget] = this;
    // Kept on the widget as well for code that asks the widget itself.
    widget->setProperty("pomrelWnd", QVariant::fromValue(static_cast<void*>(this)));
    LiveWindows().insert(widget);
    // Both forget a widget as it dies, whoever deletes it.
    QObject::connect(widget, &QObject::destroyed, [widget] {
        LiveWindows().erase(widget);
        Impls().erase(widget);
    });
}

WndImpl::~WndImpl() { Forget(); }

void WndImpl::Forget() {
    if (m_widget) {
        const auto it = Impls().find(m_widget.data());
        if (it != Impls().end() && it->second == this) Impls().erase(it);
        m_widget->setProperty("pomrelWnd", QVariant());
    }
}

void WndImpl::Detach() {
    Forget();
    if (m_widget) {
        if (auto* b = dynamic_cast<WndWidget*>(m_widget.data())) b->impl = nullptr;
        if (auto* b = dynamic_cast<FrameWidget*>(m_widget.data())) b->impl = nullptr;
        if (auto* b = dynamic_cast<StatusWidget*>(m_widget.data())) b->impl = nullptr;
    }
    m_wnd = nullptr;
}

LRESULT WndImpl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool* wantDefault, Origin origin) {
    if (!m_wnd) return 0;
    m_current.push_back({message, wParam, lParam, false});
    if (m_widget && origin == Origin::Queued) {
        MSG msg;
        msg.hwnd = HandleFromWidget(m_widget);
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        NoteMessage(msg);
    }
    // The handler may destroy the window (and this object with it): keep
    // nothing of this after the call but what the guard proves alive.
    QPointer<QWidget> alive = m_widget;
    CWnd* wnd = m_wnd;
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (!alive || ImplOf(alive) != this) {
        if (wantDefault) *wantDefault = false;
        return result;
    }
    const bool def = m_current.back().wantDefault;
    m_current.pop_back();
    if (wantDefault) *wantDefault = def;
    return result;
}

LRESULT WndImpl::DefaultForCurrent() {
    if (m_current.empty()) return 0;
    Current& cur = m_current.back();
    cur.wantDefault = true;
    switch (cur.message) {
    case WM_CLOSE:
        // Closing a window that nobody keeps open destroys it.
        cur.wantDefault = false;
        if (m_wnd) m_wnd->DestroyWindow();
        return 0;
    case WM_NCLBUTTONDOWN:
        cur.wantDefault = false;
        // As on a caption: the window moves once the pointer, button held,
        // has gone the drag distance. Handing the pointer to the window
        // manager at the press would take the second click of a
        // double-click with it.
        if (cur.wParam == HTCAPTION && m_widget) {
            // The press point travels in the message, in client coordinates.
            const auto packed = static_cast<std::uintptr_t>(cur.lParam);
            const QPoint press(static_cast<std::int16_t>(LOWORD(packed)), static_cast<std::int16_t>(HIWORD(packed)));
            m_captionDrag = CaptionDrag{m_widget->mapToGlobal(press), m_widget->window()->pos()};
        }
        return 0;
    case WM_ERASEBKGND:
        // The default erase paints the window's background colour.
        if (painter && m_widget) painter->fillRect(m_widget->rect(), m_widget->palette().window());
        cur.wantDefault = false;
        return 1;
    default: return 0;
    }
}

OuterGeometry* WndImpl::Outer() {
    if (!m_widget || !m_widget->isWindow()) return nullptr;
    if (!m_outer) m_outer = std::make_unique<OuterGeometry>(m_widget);
    return m_outer.get();
}

bool WndImpl::FollowCaptionDrag(const QMouseEvent* e) {
    if (!m_captionDrag) return false;
    CaptionDrag& drag = *m_captionDrag;
    QWidget* top = m_widget ? m_widget->window() : nullptr;
    if (!top || e->type() != QEvent::MouseMove || !(e->buttons() & Qt::LeftButton)) {
        // The release (or anything else) ends the drag and reaches the
        // window as usual.
        if (drag.moving) LOG_DEBUG("input", "window dragged to %d,%d", top ? top->x() : 0, top ? top->y() : 0);
        m_captionDrag.reset();
        return false;
    }
    const QPoint gone = e->globalPosition().toPoint() - drag.from;
    if (!drag.moving && gone.manhattanLength() < QApplication::startDragDistance()) return true;
    drag.moving = true;
    // Moved here rather than by the window manager: the window stays where
    // the pointer leaves it under any window manager (or none), and the
    // place it has is known at once, for whatever the release does.
    top->move(drag.origin + gone);
    return true;
}

void WndImpl::ApplyTopLevelStyle() {
    if (!m_widget || !m_widget->isWindow()) return;
    const bool framed = !drawsOwnCaption && ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME));
    const bool topmost = (exStyle & WS_EX_TOPMOST) != 0;
    Qt::WindowFlags flags = m_widget->windowFlags();
    Qt::WindowFlags wanted = flags;
    wanted.setFlag(Qt::FramelessWindowHint, !framed);
    wanted.setFlag(Qt::WindowStaysOnTopHint, topmost);
    if ((style & WS_SYSMENU) == 0 && (m_widget->windowType() == Qt::Tool)) {
        wanted.setFlag(Qt::WindowCloseButtonHint, false);
        wanted.setFlag(Qt::CustomizeWindowHint, true);
    }
    if (wanted == flags) return;
    QWindow* native = m_widget->testAttribute(Qt::WA_WState_Created) ? m_widget->windowHandle() : nullptr;
    if (!native || !native->handle()) {
        m_widget->setWindowFlags(wanted);  // no window yet: nothing to carry over
        return;
    }
    // The window stays the one it was: Qt's way (setWindowFlags) would make
    // another X window, unmapped and mapped again, with the picture on the
    // old one lost and its place left to the window manager. The decorations
    // and the band change on the window itself, and its rectangle is kept.
    const QRect before = Outer()->Rect();
    m_widget->overrideWindowFlags(wanted);
    native->setFlags(wanted);
    Outer()->KeepThroughStyleChange(before);
}

namespace {

UINT MouseFlags(const QMouseEvent* e) {
    UINT flags = 0;
    if (e->buttons() & Qt::LeftButton) flags |= 0x0001;
    if (e->buttons() & Qt::RightButton) flags |= 0x0002;
    if (e->modifiers() & Qt::ShiftModifier) flags |= 0x0004;
    if (e->modifiers() & Qt::ControlModifier) flags |= 0x0008;
    return flags;
}

LPARAM PointParam(QPointF p) { return MAKELPARAM(static_cast<int>(p.x()), static_cast<int>(p.y())); }

UINT MouseMessage(const QMouseEvent* e) {
    const bool left = e->button() == Qt::LeftButton;
    const bool right = e->button() == Qt::RightButton;
    switch (e->type()) {
    case QEvent::MouseButtonPress: return left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_NULL;
    case QEvent::MouseButtonRelease: return left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_NULL;
    case QEvent::MouseButtonDblClick: return left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDOWN : WM_NULL;
    case QEvent::MouseMove: return WM_MOUSEMOVE;
    default: return WM_NULL;
    }
}

}  // namespace

bool TranslateEvent(WndImpl* impl, QWidget* widget, QEvent* event) {
    bool wantDefault = true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const UINT message = MouseMessage(e);
        if (message == WM_NULL) return false;
        if (impl->FollowCaptionDrag(e)) {
            event->accept();
            return true;
        }
        if (message != WM_MOUSEMOVE) {
            LOG_DEBUG("input", "mouse message 0x%04x at %d,%d (screen %d,%d)", message,
                      static_cast<int>(e->position().x()), static_cast<int>(e->position().y()),
                      static_cast<int>(e->globalPosition().x()), static_cast<int>(e->globalPosition().y()));
        }
        impl->Dispatch(message, MouseFlags(e), PointParam(e->position()), &wantDefault, WndImpl::Origin::Queued);
        // Mouse input is the window's own; it does not travel to parents.
        event->accept();
        return true;
    }
    case QEvent::Resize: {
        auto* e = static_cast<QResizeEvent*>(event);
        impl->pendingFills.clear();  // a new size starts from a blank window
        impl->pendingImages.clear();
        const UINT type = widget->isWindow() && widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        impl->Dispatch(WM_SIZE, type, MAKELPARAM(e->size().width(), e->size().height()), &wantDefault);
        return false;  // Qt lays out children as usual
    }
    case QEvent::Close: {
        auto* e = static_cast<QCloseEvent*>(event);
        // The window decides itself whether and when it goes away.
        e->ignore();
        impl->Dispatch(WM_CLOSE, 0, 0, &wantDefault, WndImpl::Origin::Queued);
        return true;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        const UINT message = (e->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
        impl->Dispatch(message, VirtualKeyFromQt(e->key()), 0, &wantDefault, WndImpl::Origin::Queued);
        return !wantDefault;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (impl->acceptFiles && e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            // One for each position the dragging program tells: it tells the
            // next only once it has the answer to this one.
            PostEventF("drag", "accepted at %d,%d", static_cast<int>(e->position().x()),
                       static_cast<int>(e->position().y()));
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!impl->acceptFiles || !e->mimeData()->hasUrls()) return false;
        impl->droppedFiles.clear();
        for (const QUrl& url : e->mimeData()->urls()) {
            impl->droppedFiles.push_back(NativeFromUrl(url));
        }
        e->acceptProposedAction();
        impl->Dispatch(WM_DROPFILES, 0, 0, &wantDefault, WndImpl::Origin::Queued);
        return true;
    }
    default:
        if (event->type() == PostedMessageEvent::Kind()) {
            auto* e = static_cast<PostedMessageEvent*>(event);
            impl->Dispatch(e->message, e->wParam, e->lParam, &wantDefault, WndImpl::Origin::Queued);
            return true;
        }
        return false;
    }
}

template <class Base>
void BridgeWidget<Base>::paintEvent(QPaintEvent* e) {
    if (!impl) {
        Base::paintEvent(e);
        return;
    }
    Painter painter(this);
    WndImpl* self = impl;
    for (const auto& [rect, color] : self->pendingFills) painter.fillRect(rect, color);
    if (!self->pendingImages.empty()) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);  // a blit copies
        for (const auto& [rect, image] : self->pendingImages) painter.drawImage(rect.topLeft(), image);
        painter.restore();
        self->pendingImages.clear();
    }
    self->painter = &painter;
    self->paintRect = e->rect();
    self->invalid -= e->region();
    {
        CDC dc(self->wnd(), &painter);
        self->Dispatch(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    }
    if (impl == self) {
        self->Dispatch(WM_PAINT, 0, 0);
        if (impl == self) self->painter = nullptr;
    }
}

namespace {
// A top-level window made maximized takes the maximized place at once, the
// work area of its screen, whether it is shown so or its maximized bit is
// cleared before it is shown: the position and size asked for are only the
// place it would be restored to.
QRect CreatedRect(const CREATESTRUCT& cs) {
    const QRect asked(cs.x, cs.y, std::max(1, cs.cx), std::max(1, cs.cy));
    if (!(cs.style & WS_MAXIMIZE)) return asked;
    const QScreen* screen = QGuiApplication::screenAt(asked.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : asked;
}
}  // namespace

template class BridgeWidget<QWidget>;
template class BridgeWidget<QMainWindow>;
template class BridgeWidget<QStatusBar>;

WndImpl* CreateWindowFor(CWnd* wnd, const CREATESTRUCT& cs, bool frame) {
    QWidget* parent = WidgetFromHandle(cs.hwndParent);
    QWidget* widget = nullptr;
    if (frame) {
        auto* w = new FrameWidget(nullptr);
        widget = w;
    } else {
        auto* w = new WndWidget(parent);
        widget = w;
    }
    auto* impl = new WndImpl(wnd, widget);
    if (auto* b = dynamic_cast<WndWidget*>(widget)) b->impl = impl;
    if (auto* b = dynamic_cast<FrameWidget*>(widget)) b->impl = impl;
    impl->style = cs.style;
    impl->exStyle = cs.dwExStyle;
    widget->setWindowTitle(QString::fromStdString(cs.lpszName));
    widget->setMouseTracking(false);
    if (frame) {
        impl->ApplyTopLevelStyle();
        impl->Outer()->SetRect(CreatedRect(cs));
    } else {
        widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    }
    return impl;
}

}  // namespace platform
