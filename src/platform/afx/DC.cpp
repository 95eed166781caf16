/*
 * Draws fills and text for the product through the painter of the paint in progress, and answers
 * questions about the display. A context without a painter cannot draw: fills are queued on the
 * window, text is dropped, and both ask for a repaint. Colours, background mode and font are kept
 * in the context and applied at each DrawText, not when they are set. CFont only records its
 * values; ToQFont builds the Qt font from them on use. CPaintDC picks up the window's current
 * painter, so it has to be made during a paint.
 */
#include "platform/afx/DC.h"

#include "platform/afx/WndImpl.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace {
// Zero means no override, so GetDeviceCaps then asks the screen.
int g_logPixelsOverride = 0;
int g_bitsOverride = 0;

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

namespace platform {
void SetDisplayAnswers(int logPixelsX, int bitsPerPixel) {
    g_logPixelsOverride = logPixelsX;
    g_bitsOverride = bitsPerPixel;
}
}  // namespace platform

// Works on magnitudes and puts the sign back last, so both signs round alike: 5 * 1 / 2 gives (10
// + 2) / 4 = 3, and -5 * 1 / 2 gives -3. The product is formed in 64 bits, where two ints cannot
// overflow it.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    // Round half away from zero, as the system call does.
    const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

BOOL CFont::CreateFont(int height, int, int, int, int weight, BYTE italic, BYTE underline, BYTE, BYTE,
                       BYTE, BYTE, BYTE, BYTE pitchAndFamily, const char* faceName) {
    m_bCreated = true;
    m_nHeight = height;
    m_nWeight = weight;
    m_bItalic = italic != 0;
    m_bUnderline = underline != 0;
    m_nPitchAndFamily = pitchAndFamily;
    m_strFace = faceName ? faceName : "";
    return TRUE;
}

// Returns whether there was a font to delete. The recorded values stay, but with m_bCreated false
// ToQFont and DrawText ignore them.
BOOL CFont::DeleteObject() {
    const BOOL had = m_bCreated;
    m_bCreated = false;
    return had;
}

CDC::CDC(CWnd* wnd, platform::Painter* painter) : m_pWnd(wnd), m_painter(painter) {}
CDC::~CDC() = default;

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    m_bkColor = color;  // as the system call, the fill leaves its colour as background
    if (m_painter) {
        m_painter->fillRect(QRect(x, y, cx, cy), ToQColor(color));
    } else if (m_pWnd && m_pWnd->Impl()) {
        // Without a painter the rectangle waits in the window's pendingFills. A context with
        // neither painter nor window only records the background colour.
        m_pWnd->Impl()->pendingFills.emplace_back(QRect(x, y, cx, cy), ToQColor(color));
        m_pWnd->Invalidate(FALSE);
    }
}

void CDC::FillSolidRect(const RECT* r, COLORREF color) {
    FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, color);
}

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_textColor, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_bkColor, color); }
int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }
// The context keeps the pointer, not a copy, so the font must live as long as it is selected.
// Returning the previous one lets the caller select it back.
CFont* CDC::SelectObject(CFont* font) { return std::exchange(m_pFont, font); }

namespace {
QFont ToQFont(const CFont* font) {
    QFont q;
    if (!font || !font->m_bCreated) return q;
    q.setFamily(QString::fromStdString(font->m_strFace));
    switch (font->m_nPitchAndFamily & 0xF0) {
    case FF_ROMAN: q.setStyleHint(QFont::Serif); break;
    case FF_SWISS: q.setStyleHint(QFont::SansSerif); break;
    case FF_MODERN: q.setStyleHint(QFont::Monospace); break;
    default: break;
    }
    if (font->m_nHeight != 0) {
        // A positive height is the character cell (ascent plus descent), a
        // negative one the character height alone.
        const int h = std::abs(font->m_nHeight);
        // A cell height of 20 gives 16 pixels, while -13 gives 13. The lower bound matters for a
        // height of 1, where 4 / 5 is 0 and Qt does not accept a pixel size of 0.
        q.setPixelSize(font->m_nHeight > 0 ? std::max(1, h * 4 / 5) : h);
    }
    q.setWeight(font->m_nWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    q.setItalic(font->m_bItalic);
    q.setUnderline(font->m_bUnderline);
    return q;
}
}  // namespace

// Returns the height of the text drawn, or 0 when nothing was drawn. A negative count means the
// text ends at its null character. Vertical alignment counts only with DT_SINGLELINE; other text
// starts at the top.
int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) {
    if (!m_painter) {
        if (m_pWnd) m_pWnd->Invalidate(FALSE);
        return 0;
    }
    const QString s = QString::fromUtf8(text, count < 0 ? -1 : count);
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    const QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // Text stays inside its rectangle unless told otherwise: an empty one shows nothing.
    const bool clip = !(format & DT_NOCLIP);
    if (clip && (r.width() <= 0 || r.height() <= 0)) return 0;
    // Clip, font and pen are changed only between save and restore, so later drawing with the same
    // painter is not affected.
    m_painter->save();
    if (clip) m_painter->setClipRect(r, Qt::IntersectClip);
    // Without a font of its own the context draws in the window's font.
    if (m_pFont && m_pFont->m_bCreated) m_painter->setFont(ToQFont(m_pFont));
    if (m_bkMode == OPAQUE) {
        // Measured after the font is set, since the background covers just the area the text takes
        // in that font, not the whole rectangle.
        const QRect used = m_painter->boundingRect(r, flags, s);
        m_painter->fillRect(used, ToQColor(m_bkColor));
    }
    m_painter->setPen(ToQColor(m_textColor));
    QRect bounds;
    m_painter->drawText(r, flags, s, &bounds);
    m_painter->restore();
    return bounds.height();
}

int CDC::GetDeviceCaps(int index) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    QWidget* w = m_pWnd && m_pWnd->Impl() ? m_pWnd->Impl()->widget() : nullptr;
    // The window's own screen is preferred over the primary one, so answers can differ between
    // windows on a desktop with several displays.
    if (w && w->screen()) screen = w->screen();
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        if (g_logPixelsOverride) return g_logPixelsOverride;
        return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
    case BITSPIXEL:
        if (g_bitsOverride) return g_bitsOverride;
        return screen ? screen->depth() : 24;
    case PLANES: return 1;
    case HORZRES: return screen ? screen->geometry().width() : 0;
    case VERTRES: return screen ? screen->geometry().height() : 0;
    case NUMCOLORS: return -1;       // more than 256 colours
    case RASTERCAPS: return 0;       // no palette device here
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}

CPaintDC::CPaintDC(CWnd* wnd) : CDC(wnd, wnd && wnd->Impl() ? wnd->Impl()->painter : nullptr) {
    if (!m_painter || !wnd) return;
    const QRect r = wnd->Impl()->paintRect;
    // Right and bottom are exclusive in a RECT, whereas QRect::right() is the last column inside.
    // A paint rectangle at x 10 with width 100 gives right = 110, not 109.
    m_rcPaint = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
