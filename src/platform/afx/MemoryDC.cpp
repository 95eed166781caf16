// Memory device contexts and copying what a window shows.
//
// A window's pixels are rendered afresh from its widgets rather than read
// from a screen: under the offscreen platform there is no screen, and the
// video picture is a separate child widget that a plain read of one widget
// would miss. So the source is always the top-level window rendered over
// the area of the window asked for, which includes every child that covers
// it (the video among them) exactly as the user sees it.
#include "platform/afx/Bitmap.h"
#include "platform/afx/BitmapImpl.h"
#include "platform/afx/SurfaceDC.h"
#include "platform/afx/WndImpl.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace platform {
namespace {

// top rendered over area (in top's coordinates), in logical pixels.
QImage Render(QWidget* top, const QRect& area) {
    QImage image = top->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    // On a scaled screen the grab has device pixels; contexts count logical ones.
    if (!image.isNull() && image.size() != area.size())
        image = image.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1.0);
    return image;
}

// The whole of a top-level window: its frame as the screen shows it (where
// the platform lets us read the screen; black elsewhere) with the window's
// own rendering over the part inside the frame.
QImage RenderWithFrame(QWidget* top) {
    const QRect frame = top->frameGeometry();
    const QRect inside = top->geometry();
    if (frame == inside) return Render(top, top->rect());
    QImage image(frame.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    if (QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen()) {
        const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (!shot.isNull()) painter.drawPixmap(QRect(QPoint(0, 0), frame.size()), shot);
    }
    painter.drawImage(inside.topLeft() - frame.topLeft(), Render(top, top->rect()));
    return image;
}

// Selected into a memory context until another bitmap is: a 1x1 black
// bitmap, as the platform's model has it.
CBitmap* StockBitmap() {
    static CBitmap* stock = [] {
        auto* b = new CBitmap;
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(Qt::black);
        b->m_hObject = MakeBitmap(std::move(one), 1);
        return b;
    }();
    return stock;
}

}  // namespace

QImage SourcePixels(const CDC* dc) {
    if (!dc) return {};
    if (const auto* surface = dynamic_cast<const CSurfaceDC*>(dc)) {
        // The surface's own memory, read in place: no copy per frame. Its
        // bytes are copied as they are, as a blit of the colour values.
        const BYTE* bits = nullptr;
        LONG pitch = 0;
        SIZE size;
        if (!surface->GetSurfaceDC() || FAILED(surface->GetSurfaceDC()->GetBits(&bits, &pitch, &size))) return {};
        return QImage(bits, size.cx, size.cy, pitch, QImage::Format_RGB32);
    }
    if (dc->IsMemoryDC()) {
        const CBitmap* selected = dc->GetSelectedBitmap() ? dc->GetSelectedBitmap() : StockBitmap();
        const BitmapData* data = BitmapFromHandle(selected->m_hObject);
        return data ? data->image : QImage();
    }
    CWnd* wnd = dc->GetWindow();
    QWidget* w = wnd && wnd->Impl() ? wnd->Impl()->widget() : nullptr;
    if (!w) return {};
    QWidget* top = w->window();
    if (w == top && dc->CoversWholeWindow()) return RenderWithFrame(top);
    // A child window has no frame of its own: its whole window is its client area.
    return Render(top, QRect(w->mapTo(top, QPoint(0, 0)), w->size()));
}

}  // namespace platform

BOOL CDC::CreateCompatibleDC(CDC*) {
    // Every device here shares one pixel format, so any context will do.
    m_bMemory = true;
    m_pWnd = nullptr;
    m_painter = nullptr;
    m_pBitmap = nullptr;
    return TRUE;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!m_bMemory || !bitmap || !platform::BitmapFromHandle(bitmap->m_hObject)) return nullptr;
    CBitmap* old = m_pBitmap ? m_pBitmap : platform::StockBitmap();
    // The stock bitmap selected back leaves the context holding nothing of the caller's.
    m_pBitmap = bitmap == platform::StockBitmap() ? nullptr : bitmap;
    return old;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop) {
    if (rop != SRCCOPY || width <= 0 || height <= 0) return FALSE;
    const QImage pixels = platform::SourcePixels(source);
    if (pixels.isNull()) return FALSE;
    const QRect from(xSource, ySource, width, height);
    if (m_bMemory) {
        if (!m_pBitmap) return FALSE;  // only the stock bitmap: nothing worth drawing into
        platform::BitmapData* target = platform::BitmapFromHandle(m_pBitmap->m_hObject);
        if (!target) return FALSE;
        QPainter painter(&target->image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(x, y), pixels, from);
        return TRUE;
    }
    if (m_painter) {
        m_painter->save();
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);  // a copy, not a blend
        m_painter->drawImage(QPoint(x, y), pixels, from);
        m_painter->restore();
        return TRUE;
    }
    return FALSE;  // a window outside its paint keeps what it shows
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL) { return std::exchange(m_pPalette, palette); }

UINT CDC::RealizePalette() {
    // No palette device: nothing is mapped into a system palette.
    return 0;
}
