// Invalidation and immediate repaint. The window remembers what was
// invalidated, so that UpdateWindow repaints exactly that (an animation
// frame repaints only the area it changed) and nothing when nothing is due.
#include "platform/afx/Wnd.h"
#include "platform/afx/WindowEvents.h"
#include "platform/afx/WndImpl.h"

#include <QCoreApplication>
#include <QEvent>

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(const RECT* rect, BOOL) {
    // The erase flag changes nothing: a window that paints its background
    // does so in OnEraseBkgnd at every paint.
    if (!m_impl || !m_impl->widget()) return;
    QWidget* w = m_impl->widget();
    const QRect area = rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top) & w->rect()
                            : w->rect();
    if (area.isEmpty()) return;
    m_impl->invalid += area;
    w->update(area);
}

void CWnd::UpdateWindow() {
    if (!m_impl || !m_impl->widget()) return;
    // Inside its own paint a window cannot paint again: what was invalidated
    // meanwhile is painted right after this paint.
    if (m_impl->painter) return;
    const QRegion due = m_impl->invalid;
    if (due.isEmpty()) return;
    m_impl->widget()->repaint(due);
    platform::FlushPaintedEvents();
    // A hidden window paints nothing; what it missed stays due for when it shows.
    if (m_impl && m_impl->widget() && m_impl->widget()->isVisible()) m_impl->invalid -= due;
}

void CWnd::RedrawWindow(UINT flags) {
    if (!(flags & RDW_UPDATENOW) || !m_impl || !m_impl->widget()) return;
    UpdateWindow();
    if (!(flags & RDW_ALLCHILDREN) || !m_impl || !m_impl->widget()) return;
    // The toolkit's controls ask their top-level window for a paint with a
    // posted request; only that request is sent now, so nothing else runs.
    QCoreApplication::sendPostedEvents(m_impl->widget()->window(), QEvent::UpdateRequest);
}
