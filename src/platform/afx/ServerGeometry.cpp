/*
 * Asks the X server directly for a window's position and combines it with the frame margins and
 * size Qt holds. Each step that cannot be answered, from a hidden window to a failed request,
 * yields nothing, so callers need a fallback.
 */
#include "platform/afx/ServerGeometry.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {
// XCB hands out replies allocated with malloc, so they must go to free, not delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
}  // namespace

std::optional<QRect> ServerFrameGeometry(QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible() || !window->windowHandle()) return std::nullopt;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
    std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry) return std::nullopt;
    // The geometry reply serves only to name the root window; translating the window's (0, 0) to
    // it gives the client corner on the screen, even inside a window manager's frame.
    std::unique_ptr<xcb_translate_coordinates_reply_t, FreeReply> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr));
    if (!origin) return std::nullopt;
    // The server counts device pixels; the frame's margins are Qt's, from
    // the window manager's _NET_FRAME_EXTENTS.
    const qreal ratio = window->devicePixelRatioF() > 0 ? window->devicePixelRatioF() : 1.0;
    // At a ratio of 1.5 a device x of 300 becomes 200; a left margin of 4 then puts the outer edge
    // at 196.
    const QPoint client(qRound(origin->dst_x / ratio), qRound(origin->dst_y / ratio));
    const QMargins margins = window->windowHandle()->frameMargins();
    return QRect(client - QPoint(margins.left(), margins.top()), window->frameGeometry().size());
}

}  // namespace platform
