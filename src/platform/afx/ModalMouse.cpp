#include "platform/afx/ModalMouse.h"

#include "platform/afx/QtHandles.h"
#include "platform/afx/View.h"
#include "platform/afx/WndImpl.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <memory>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {
namespace {

// The flags of a WM_MOUSEMOVE.
constexpr UINT kLeftButton = 0x0001, kRightButton = 0x0002, kShift = 0x0004, kControl = 0x0008;

// The view under the pointer, when the window the pointer is in is blocked
// by a modal window; null otherwise.
CView* BlockedViewAt(xcb_window_t window, QPoint global) {
    QWidget* top = QWidget::find(static_cast<WId>(window));
    if (!top) return nullptr;
    QWindow* handle = top->window()->windowHandle();
    QWindow* modal = QGuiApplication::modalWindow();
    if (!handle || !modal || handle == modal || !handle->isVisible()) return nullptr;
    // The pointer may be in a child that has a window of its own (the video).
    QWidget* under = top->childAt(top->mapFromGlobal(global));
    for (QWidget* w = under ? under : top; w; w = w->parentWidget()) {
        if (auto* view = dynamic_cast<CView*>(CWnd::FromHandle(HandleFromWidget(w)))) return view;
    }
    return nullptr;
}

class ModalMouseFilter : public QAbstractNativeEventFilter {
public:
    explicit ModalMouseFilter(std::uint8_t xiOpcode) : m_xiOpcode(xiOpcode) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !QGuiApplication::modalWindow()) return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC) return false;
        auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event);
        if (ge->extension != m_xiOpcode || ge->event_type != XCB_INPUT_MOTION) return false;
        auto* motion = reinterpret_cast<xcb_input_motion_event_t*>(event);
        // The server may report one move for more than one device.
        if (motion->time == m_lastTime && motion->root_x == m_lastX && motion->root_y == m_lastY) return true;
        m_lastTime = motion->time;
        m_lastX = motion->root_x;
        m_lastY = motion->root_y;
        const QPoint global(motion->root_x >> 16, motion->root_y >> 16);
        CView* view = BlockedViewAt(motion->event, global);

        if (!view || !view->Impl()) return false;
        QWidget* widget = view->Impl()->widget();
        const QPoint local = widget->mapFromGlobal(global);
        UINT flags = 0;
        if (motion->buttons_len > 0) {
            const std::uint32_t buttons = xcb_input_button_press_button_mask(motion)[0];
            if (buttons & (1u << 1)) flags |= kLeftButton;
            if (buttons & (1u << 3)) flags |= kRightButton;
        }
        if (motion->mods.effective & XCB_MOD_MASK_SHIFT) flags |= kShift;
        if (motion->mods.effective & XCB_MOD_MASK_CONTROL) flags |= kControl;
        LOG_DEBUG("input", "mouse move at %d,%d (flags %u) to the view under a modal window", local.x(), local.y(),
                  flags);
        PostEventF("modal-mouse", "%d,%d flags %u", local.x(), local.y(), flags);
        view->Impl()->Dispatch(WM_MOUSEMOVE, flags, MAKELPARAM(local.x(), local.y()), nullptr,
                               WndImpl::Origin::Sent);
        // The toolkit would drop it for the blocked window anyway.
        return true;
    }

private:
    std::uint8_t m_xiOpcode;
    xcb_timestamp_t m_lastTime = 0;
    xcb_input_fp1616_t m_lastX = 0, m_lastY = 0;
};

}  // namespace

void RouteMouseUnderModal() {
    static bool installed = false;
    if (installed) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    installed = true;
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(x11->connection(), &xcb_input_id);
    if (!xi || !xi->present) {
        LOG_WARNING("input", "no input extension: the view gets no mouse under a modal window");
        return;
    }
    // Kept to the end of the process; a filter outliving the application
    // only finds no application to leave.
    static std::unique_ptr<ModalMouseFilter> filter;
    filter = std::make_unique<ModalMouseFilter>(xi->major_opcode);
    qGuiApp->installNativeEventFilter(filter.get());
}

}  // namespace platform
