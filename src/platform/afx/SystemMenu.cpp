/*
 * Builds a frame's window menu on first use, keeps it in m_pSystemMenu and carries out the command
 * the user picks from it. GetSystemMenu hands out the same menu that TrackSystemMenu opens, so
 * items a caller adds to it appear there. The standard commands act on the Qt window or post a
 * close, and other ids go to the window as WM_SYSCOMMAND.
 */
#include "platform/afx/FrameWnd.h"
#include "platform/afx/Menu.h"
#include "platform/afx/WndImpl.h"

#include <QWindow>

// Commands of the window menu.
namespace {
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;
}  // namespace

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    auto* frame = dynamic_cast<CFrameWnd*>(this);
    if (!frame) return nullptr;
    return frame->TrackSystemMenuMenu(revert);
}

void CWnd::DrawMenuBar() {}

CMenu* CFrameWnd::TrackSystemMenuMenu(BOOL revert) {
    // Reverting deletes the menu with all added items and builds a new one below, so a pointer
    // from an earlier call must not be used afterwards.
    if (revert && m_pSystemMenu) {
        delete m_pSystemMenu;
        m_pSystemMenu = nullptr;
    }
    if (!m_pSystemMenu) {
        m_pSystemMenu = new CMenu;
        m_pSystemMenu->CreatePopupMenu();
        m_pSystemMenu->AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
        m_pSystemMenu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
        m_pSystemMenu->AppendMenu(MF_STRING, SC_SIZE, "&Size");
        m_pSystemMenu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
        m_pSystemMenu->AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        m_pSystemMenu->AppendMenu(MF_SEPARATOR, 0, nullptr);
        m_pSystemMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return m_pSystemMenu;
}

void CFrameWnd::TrackSystemMenu() {
    CMenu* menu = TrackSystemMenuMenu(FALSE);
    QWidget* w = m_impl ? m_impl->widget() : nullptr;
    if (!menu || !w) return;
    // The window learns that its menu opens before it is shown.
    SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu->GetSafeHmenu()), 0);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const UINT cmd = menu->TrackPopupMenu(0, at.x(), at.y(), this);
    // Messages can be handled while the menu is open, and the widget may be gone by now, so it is
    // fetched again.
    QWidget* win = m_impl ? m_impl->widget() : nullptr;
    if (!win) return;
    switch (cmd) {
    case SC_RESTORE: win->showNormal(); break;
    case SC_MOVE:
        // A widget has no window handle until its native window exists; the move is then skipped.
        if (win->windowHandle()) win->windowHandle()->startSystemMove();
        break;
    case SC_SIZE:
        if (win->windowHandle()) win->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        break;
    case SC_MINIMIZE: win->showMinimized(); break;
    case SC_MAXIMIZE: win->showMaximized(); break;
    // Posted, not sent, so the close is handled after this method has returned and not in the
    // middle of it.
    case SC_CLOSE: PostMessage(WM_CLOSE); break;
    // Other items arrive as system commands, which the window may serve.
    default:
        // Zero is no command and sends nothing.
        if (cmd != 0) SendMessage(WM_SYSCOMMAND, cmd, 0);
        break;
    }
}
