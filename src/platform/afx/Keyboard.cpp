// Key state from the X server over a connection of our own, so reading it
// never touches the input queued for the windows. Presses are seen as raw
// input events of the X input extension, which the server sends to every
// client that asks, whichever window has the focus; so a press between two
// queries is never missed, however short.
#include "platform/afx/Keyboard.h"

#include "platform/afx/Messages.h"
#include "platform/sys/Log.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// Built on first use. An empty function means that the display server is asked.
platform::AsyncKeyAnswer& Answer() {
    static platform::AsyncKeyAnswer answer;
    return answer;
}

// The X key symbol of a virtual key; 0 for keys nobody asks about.
std::uint32_t KeySymbol(int vk) {
    // Letters are looked up by their lower-case symbol, which is what an unshifted letter key
    // carries: 'A' (0x41) becomes 0x61.
    if (vk >= 'A' && vk <= 'Z') return static_cast<std::uint32_t>(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<std::uint32_t>(vk);
    // The symbols of the function keys run on without gaps: F3 gives 0xFFBE + 2 = 0xFFC0.
    if (vk >= static_cast<int>(VK_F1) && vk <= static_cast<int>(VK_F9)) return 0xFFBE + (vk - VK_F1);
    switch (vk) {
    case VK_SPACE: return 0x0020;
    case VK_ESCAPE: return 0xFF1B;
    case VK_LEFT: return 0xFF51;
    case VK_UP: return 0xFF52;
    case VK_RIGHT: return 0xFF53;
    case VK_DOWN: return 0xFF54;
    case VK_INSERT: return 0xFF63;
    case VK_DELETE: return 0xFFFF;
    case VK_BACK: return 0xFF08;
    default: return 0;
    }
}

// Gathers key presses on its own connection. The constructor asks the server for raw press events;
// State first drains those into m_pressed, then combines them with the server's current key map.
// It works in key codes, which KeyCodes finds from a symbol.
class KeyWatch {
public:
    KeyWatch() {
        // xcb_connect hands back a connection object even when it fails, so failure is asked for
        // separately and the destructor still has something to disconnect.
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn)) {
            LOG_WARNING("keys", "no connection to the display server for the key state");
            return;
        }
        const xcb_query_extension_reply_t* xi = xcb_get_extension_data(m_conn, &xcb_input_id);
        if (!xi || !xi->present) {
            LOG_WARNING("keys", "the display server has no input extension: key presses between queries are missed");
            return;
        }
        m_xiOpcode = xi->major_opcode;
        // The server must be told which version the client speaks before it takes other requests
        // of version 2. The reply is not needed, only released; free accepts the null of a failed
        // query.
        std::free(xcb_input_xi_query_version_reply(m_conn, xcb_input_xi_query_version(m_conn, 2, 0), nullptr));
        // The request expects the mask header with its mask words right behind it; the 1 in the
        // header says that one 32-bit word follows.
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        // The checked form waits for the server's verdict, so a refusal shows up here and not
        // later among the events.
        xcb_generic_error_t* error =
            xcb_request_check(m_conn, xcb_input_xi_select_events_checked(m_conn, screen->root, 1, &mask.head));
        if (error) {
            LOG_WARNING("keys", "raw key events refused (error %d)", error->error_code);
            std::free(error);
            return;
        }
        m_raw = true;
        LoadKeyboardMapping();
    }
    ~KeyWatch() {
        if (m_conn) xcb_disconnect(m_conn);
    }
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

    // A key pressed since the last query and still held gives 0x8001; asked again with no new
    // press event, it gives 0x8000. One pressed and already released gives 1.
    SHORT State(int vk) {
        if (!m_conn || xcb_connection_has_error(m_conn)) return 0;
        TakeEvents();
        const std::vector<xcb_keycode_t> codes = KeyCodes(KeySymbol(vk));
        SHORT state = 0;
        if (IsDown(codes)) state |= static_cast<SHORT>(0x8000);
        bool pressed = false;
        // erase stands before the || so that it runs for every code. The other way round, the
        // first hit would leave the marks of the remaining codes for the next query.
        for (xcb_keycode_t code : codes) pressed = m_pressed.erase(code) > 0 || pressed;
        if (pressed) state |= 1;
        return state;
    }

private:
    void TakeEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
            // The caller frees xcb events; the owner does so on each continue as well.
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            // The top bit only tells that another client sent the event, so it is masked off
            // before the type is compared.
            if ((event->response_type & 0x7F) != XCB_GE_GENERIC) continue;
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (!m_raw || ge->extension != m_xiOpcode || ge->event_type != XCB_INPUT_RAW_KEY_PRESS) continue;
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
            m_pressed.insert(static_cast<xcb_keycode_t>(raw->detail));
        }
    }

    bool IsDown(const std::vector<xcb_keycode_t>& codes) {
        if (codes.empty()) return false;
        xcb_query_keymap_reply_t* map = xcb_query_keymap_reply(m_conn, xcb_query_keymap(m_conn), nullptr);
        if (!map) return false;
        bool down = false;
        // The map holds one bit per key code: code 38 is bit 6 of byte 4.
        for (xcb_keycode_t code : codes) down = down || (map->keys[code / 8] & (1u << (code % 8))) != 0;
        std::free(map);
        return down;
    }

    void LoadKeyboardMapping() {
        const xcb_setup_t* setup = xcb_get_setup(m_conn);
        m_minCode = setup->min_keycode;
        // Key codes lie between 8 and 255, so the count is at most 248 and fits the request's
        // 8-bit field.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_conn, xcb_get_keyboard_mapping(m_conn, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
        if (!reply) return;
        m_perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        m_symbols.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    // The symbols lie in one flat table, m_perCode for each key code. With 7 per code and a lowest
    // code of 8, entry 215 belongs to code 8 + 215 / 7 = 38. A code is listed twice if two of its
    // entries match, which State and IsDown tolerate.
    std::vector<xcb_keycode_t> KeyCodes(std::uint32_t symbol) const {
        std::vector<xcb_keycode_t> codes;
        if (!symbol || m_perCode == 0) return codes;
        for (std::size_t i = 0; i < m_symbols.size(); ++i)
            if (m_symbols[i] == symbol) codes.push_back(static_cast<xcb_keycode_t>(m_minCode + i / m_perCode));
        return codes;
    }

    xcb_connection_t* m_conn = nullptr;
    bool m_raw = false;
    std::uint8_t m_xiOpcode = 0;
    xcb_keycode_t m_minCode = 0;
    // Stays 0 until the mapping is loaded; KeyCodes tests it before dividing by it.
    std::size_t m_perCode = 0;
    std::vector<xcb_keysym_t> m_symbols;
    std::set<xcb_keycode_t> m_pressed;  // pressed since the last query that asked for them
};

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

KeyWatch& Watch() {
    static KeyWatch watch;
    return watch;
}

// Presses count from the start of the program, not from the first query.
// The platform is known once the application object is made whole.
void StartWatching() {
    // Startup functions run while the application object is still being constructed; the zero
    // timer puts the check off until the event loop runs.
    QTimer::singleShot(0, [] {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && OnX11()) Watch();
    });
}
Q_COREAPP_STARTUP_FUNCTION(StartWatching)

}  // namespace

// A set answer comes first, so it works without an application object or a display.
SHORT GetAsyncKeyState(int virtualKey) {
    if (const platform::AsyncKeyAnswer& answer = Answer()) return answer(virtualKey);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !OnX11()) return 0;
    return Watch().State(virtualKey);
}

namespace platform {
AsyncKeyAnswer SetAsyncKeyStateAnswer(AsyncKeyAnswer answer) { return std::exchange(Answer(), std::move(answer)); }
}  // namespace platform
