/*
 * Asks the X server, over Qt's own xcb connection, where a top-level window stands and what frame
 * it has. A missing connection, window or reply gives an empty result. The queries wait for their
 * replies, so they cost round trips, and the numbers are divided by the device pixel ratio to
 * match Qt's. AskFrameExtents sends a request and then polls ServerFrameExtents, while
 * PlaceNoticeWindow sorts events that have already arrived.
 */
#include "platform/afx/ServerGeometry.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace platform {

namespace {
// xcb allocates replies with malloc and leaves them to the caller, so they need free and not
// delete.
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Creates the atom if the server does not know the name yet. It costs a round trip, so the callers
// keep the result in a static.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t Root(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Device pixels of the server to Qt's pixels.
qreal Ratio(const QWidget* window) { return window->devicePixelRatioF() > 0 ? window->devicePixelRatioF() : 1.0; }
}  // namespace

unsigned long ServerWindowId(QWidget* window) {
    // winId would create a missing native window as a side effect, so these checks must come
    // before it.
    if (!window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created) || !window->windowHandle() ||
        !window->windowHandle()->handle()) {
        return 0;
    }
    return static_cast<unsigned long>(window->windowHandle()->winId());
}

// The geometry's own x and y are relative to the parent, which may be the window manager's frame,
// so the position comes from translating the client's 0,0 to the root. At ratio 2, a server x of
// 201 and a width of 800 become 101 and 400.
std::optional<QRect> ServerClientGeometry(QWidget* window) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(ServerWindowId(window));
    if (!c || !id || !window->isVisible()) return std::nullopt;
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry) return std::nullopt;
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr));
    if (!origin) return std::nullopt;
    const qreal ratio = Ratio(window);
    return QRect(qRound(origin->dst_x / ratio), qRound(origin->dst_y / ratio), qRound(geometry->width / ratio),
                 qRound(geometry->height / ratio));
}

std::optional<QMargins> ServerFrameExtents(QWidget* window) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(ServerWindowId(window));
    if (!c || !id) return std::nullopt;
    static const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // A property that is not set has format 0. Four 32-bit values make 16 bytes, so an incomplete
    // one is turned down as well.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const qreal ratio = Ratio(window);
    // The property's order: left, right, top, bottom.
    return QMargins(qRound(v[0] / ratio), qRound(v[2] / ratio), qRound(v[1] / ratio), qRound(v[3] / ratio));
}

unsigned long PlaceNoticeWindow(const void* event) {
    const auto* e = static_cast<const xcb_generic_event_t*>(event);
    // The top bit marks an event sent by another client, as window managers do with configure
    // notices; masking it lets both kinds match.
    switch (e->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: return reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window;
    case XCB_MAP_NOTIFY: return reinterpret_cast<const xcb_map_notify_event_t*>(e)->window;
    case XCB_REPARENT_NOTIFY: return reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window;
    case XCB_PROPERTY_NOTIFY: {
        xcb_connection_t* c = Connection();
        static const xcb_atom_t extents = c ? Atom(c, "_NET_FRAME_EXTENTS") : xcb_atom_t{XCB_ATOM_NONE};
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        return p->atom == extents && extents != XCB_ATOM_NONE ? p->window : 0;
    }
    default: return 0;
    }
}

// Blocks the calling thread and runs no Qt events meanwhile. The property is read before the
// deadline is tested, so a bound of 0 still gives one look, and extents already present are
// returned at once.
std::optional<QMargins> AskFrameExtents(QWidget* window, int boundMs) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(ServerWindowId(window));
    if (!c || !id) return std::nullopt;
    static const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The request goes to the root window with the masks a window manager selects there;
    // message.window names the window it is about.
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The answer is a property of the window; each look is a round trip.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        if (std::optional<QMargins> told = ServerFrameExtents(window)) return told;
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool WindowManagerRunning() {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    static const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // The property must hold one 32-bit window id, 4 bytes; when it is missing the format is 0 and
    // the answer is false.
    return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4;
}

}  // namespace platform
