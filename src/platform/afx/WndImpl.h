// Platform-internal: the Qt widget behind a CWnd and the translation of Qt
// events into the window's messages. Never included by the product.
#pragma once

#include "platform/afx/Wnd.h"

#include <QEvent>
#include <QMainWindow>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QStatusBar>
#include <QSize>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QPainter;
class QTimer;

namespace platform {

// Posted messages travel as this event.
class PostedMessageEvent : public QEvent {
public:
    static QEvent::Type Kind();
    PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(Kind()), message(message), wParam(wParam), lParam(lParam) {}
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
    QPainter* painter = nullptr;  // set while a paint is in progress
    // Fills drawn outside a paint. Every paint shows them first, so what was
    // drawn stays on screen until painted over; a new size forgets them.
    std::vector<std::pair<QRect, QColor>> pendingFills;
    std::map<std::uintptr_t, QTimer*> timers;

    // The outer size a top-level window was made with: applied again once it
    // is shown and the window manager's frame is known.
    QSize pendingOuterSize;

    // Drop files dispatch storage.
    std::vector<std::string> droppedFiles;

    // Applies the caption/frame/topmost bits of style to a top-level widget.
    void ApplyTopLevelStyle();

private:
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
