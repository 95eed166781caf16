// Pens, lines, frame controls, focus rectangles and system colours: what
// owner-drawn controls paint with.
#include "platform/afx/DC.h"

#include <QApplication>
#include "platform/afx/Painter.h"

#include <QPainter>
#include <QPalette>

#include <cstdlib>
#include <utility>

namespace {
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
}  // namespace

// Colours come from the application's current palette, read afresh on each call, so a theme change
// shows at the next paint. Before a QApplication exists a default palette stands in. An index
// without a case gives black.
COLORREF GetSysColor(int index) {
    const QPalette palette = qApp ? QApplication::palette() : QPalette();
    switch (index) {
    case COLOR_WINDOW: return FromQColor(palette.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(palette.color(QPalette::Text));
    case COLOR_BTNFACE: return FromQColor(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW: return FromQColor(palette.color(QPalette::Dark));
    case COLOR_GRAYTEXT: return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return FromQColor(palette.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return FromQColor(palette.color(QPalette::Light));
    case COLOR_3DDKSHADOW: return FromQColor(palette.color(QPalette::Shadow));
    default: return RGB(0, 0, 0);
    }
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    m_bCreated = true;
    m_nStyle = style;
    m_nWidth = width;
    m_color = color;
    return TRUE;
}

// Tells whether a pen had been created, so a second call returns false. Style, width and colour
// keep their values.
BOOL CPen::DeleteObject() { return std::exchange(m_bCreated, false); }

// Hands back the pen selected before, so the caller can put it back. Only the pointer is kept: the
// pen must outlive its selection.
CPen* CDC::SelectObject(CPen* pen) { return std::exchange(m_pPen, pen); }

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_current, CPoint(x, y)); }

// The current position moves even without a painter, so a chain of calls goes on from the right
// point.
BOOL CDC::LineTo(int x, int y) {
    const CPoint from = m_current;
    m_current = CPoint(x, y);
    if (!m_painter) return FALSE;
    // The last pixel is left out: step the end back by one along the line's
    // main direction.
    const int dx = x - from.x;
    const int dy = y - from.y;
    // Without this return the step below would move the end to x + 1 and draw a line where there
    // is none.
    if (dx == 0 && dy == 0) return TRUE;
    QPoint end(x, y);
    // From (0,0) to (10,3) x leads, so the end becomes (9,3). A tie counts as x: (5,5) becomes
    // (4,5).
    if (std::abs(dx) >= std::abs(dy)) {
        end.rx() -= dx > 0 ? 1 : -1;
    } else {
        end.ry() -= dy > 0 ? 1 : -1;
    }
    m_painter->save();
    QPen pen(ToQColor(m_pPen ? m_pPen->m_color : RGB(0, 0, 0)));
    // Width 0 is Qt's cosmetic pen: one pixel wide whatever the painter's scale.
    pen.setWidth(m_pPen ? m_pPen->m_nWidth : 0);
    pen.setCapStyle(Qt::SquareCap);  // with the end stepped back: every point up to it
    if (m_pPen && m_pPen->m_nStyle == PS_DOT) pen.setStyle(Qt::DotLine);
    m_painter->setPen(pen);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->drawLine(QPoint(from.x, from.y), end);
    m_painter->restore();
    return TRUE;
}

BOOL CDC::DrawFrameControl(RECT* rect, UINT type, UINT state) {
    if (!m_painter || !rect || type != DFC_BUTTON || !(state & DFCS_BUTTONPUSH)) return FALSE;
    const QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (r.isEmpty()) return TRUE;
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    const bool pushed = (state & DFCS_PUSHED) != 0;
    m_painter->fillRect(r, ToQColor(GetSysColor(COLOR_BTNFACE)));
    if (state & DFCS_FLAT) {
        // A flat button: one dark line around, a lighter face while pushed.
        m_painter->setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        if (pushed) m_painter->fillRect(r.adjusted(1, 1, -1, -1), ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
        // drawRect's outline reaches one pixel past the given width and height. A 20 pixel wide
        // button at 0 passes 19 and covers columns 0 to 19.
        m_painter->drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        const QColor light = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        const QColor dark = ToQColor(GetSysColor(COLOR_3DDKSHADOW));
        m_painter->setPen(pushed ? dark : light);
        m_painter->drawLine(r.topLeft(), r.topRight());
        m_painter->drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so the shared top right and bottom left corner pixels take this colour.
        m_painter->setPen(pushed ? light : dark);
        m_painter->drawLine(r.bottomLeft(), r.bottomRight());
        m_painter->drawLine(r.topRight(), r.bottomRight());
    }
    m_painter->restore();
    return TRUE;
}

void CDC::DrawFocusRect(const RECT* rect) {
    if (!m_painter || !rect) return;
    const QRect r(rect->left, rect->top, rect->right - rect->left - 1, rect->bottom - rect->top - 1);
    // An empty rectangle has become -1 wide or high by now. One a single pixel wide gives 0 and is
    // still drawn.
    if (r.width() < 0 || r.height() < 0) return;
    m_painter->save();
    QPen pen(ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(0);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(r);
    m_painter->restore();
}
