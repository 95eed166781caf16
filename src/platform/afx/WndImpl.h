// Platform-internal: the Qt widget behind a CWnd and the translation of Qt
// events into the window's messages. Never included by the product.
#pragma once

#include "platform/afx/Painter.h"
#include "platform/afx/Wnd.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QStatusBar>
#include <QSize>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QMouseEvent;
class QPainter;
class QTimer;

namespace platform {

class OuterGeometry;

// Posted messages travel as this event.
class PostedMessageEvent : public QEvent {
public:
    static QEvent::Type Kind();
    PostedMessageEvent(UINT posted, WPARAM first, LPARAM second)
        : QEvent(Kind()), message(posted), wParam(first), lParam(second) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WndImpl {
public:
    WndImpl(CWnd* wnd, QWidget* widget);
    ~WndImpl();

    CWnd* wnd() const { return m_wnd; }
    QWidget* widget() const { return m_widget; }
    void Detach();  // the CWnd is going away; the widget must not call it

    // Runs one message through the window; returns its result. Tells whether
    // the handler asked for default processing. Only messages that came from
    // the queue (input, posted messages, timer ticks) count for the run
    // loop's idle rule; a message sent from code does not, or an idle update
    // that sends one would restart idle processing for ever.
    enum class Origin { Sent, Queued };
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool* wantDefault = nullptr,
                     Origin origin = Origin::Sent);
    LRESULT DefaultForCurrent();

    DWORD style = 0;
    DWORD exStyle = 0;
    bool acceptFiles = false;
    // The window draws its own caption (a floating bar's mini frame): the
    // window manager's frame stays off whatever the caption style says.
    bool drawsOwnCaption = false;
    Painter* painter = nullptr;  // set while a paint is in progress
    QRect paintRect;              // the area being painted, while painter is set
    QRegion invalid;              // invalidated and not painted since
    // Fills drawn outside a paint. Every paint shows them first, so what was
    // drawn stays on screen until painted over; a new size forgets them.
    std::vector<std::pair<QRect, QColor>> pendingFills;
    // Pictures blitted onto the screen outside a paint: shown once, at the
    // start of the next paint.
    std::vector<std::pair<QRect, QImage>> pendingImages;
    std::map<std::uintptr_t, QTimer*> timers;

    // The outer rectangle of a top-level window (see OuterGeometry.h); null
    // for a child window. Made on first use.
    OuterGeometry* Outer();

    // A press taken as a press on the caption (WM_NCLBUTTONDOWN, HTCAPTION)
    // moves the window once the pointer is dragged; true when the mouse
    // event belongs to that drag.
    bool FollowCaptionDrag(const QMouseEvent* e);

    // Drop files dispatch storage.
    std::vector<std::string> droppedFiles;

    // Applies the caption/frame/topmost bits of style to a top-level widget.
    void ApplyTopLevelStyle();

private:
    void Forget();  // the widget no longer answers for this window

    std::unique_ptr<OuterGeometry> m_outer;
    struct CaptionDrag {
        QPoint from;    // screen point of the press
        QPoint origin;  // the window's place then
        bool moving = false;
    };
    std::optional<CaptionDrag> m_captionDrag;
    struct Current {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool wantDefault;
    };
    CWnd* m_wnd;
    QPointer<QWidget> m_widget;
    std::vector<Current> m_current;
};

// Whether hwnd names a window that still exists.
bool IsLiveWindow(HWND hwnd);
// The window a widget realises, or null.
WndImpl* ImplOf(const QWidget* widget);

// Forwards Qt events of a widget to its CWnd as messages.
bool TranslateEvent(WndImpl* impl, QWidget* widget, QEvent* event);

// A widget whose events become messages of its CWnd.
template <class Base>
class BridgeWidget : public Base {
public:
    explicit BridgeWidget(QWidget* parent = nullptr) : Base(parent) {}
    WndImpl* impl = nullptr;

protected:
    bool event(QEvent* e) override {
        if (impl && TranslateEvent(impl, this, e)) return true;
        return Base::event(e);
    }
    void paintEvent(QPaintEvent* e) override;
};

using WndWidget = BridgeWidget<QWidget>;
using FrameWidget = BridgeWidget<QMainWindow>;
using StatusWidget = BridgeWidget<QStatusBar>;

// Creates the widget for wnd: a top-level frame or a child of parent.
WndImpl* CreateWindowFor(CWnd* wnd, const CREATESTRUCT& cs, bool frame);

}  // namespace platform
