/*
 * Puts a rectangle of 32-bit pixels from a caller's surface onto a window, converting screen to
 * widget coordinates and clipping to the widget. If the window is in its paint, the painter draws
 * at once; otherwise a cropped copy joins pendingImages and an update is requested. An empty or
 * out-of-range source rectangle, or a target outside the widget, counts as done and returns true.
 */
#include "platform/afx/ScreenBlit.h"

#include "platform/afx/QtHandles.h"
#include "platform/afx/WndImpl.h"

#include <QPainter>

namespace platform {

bool BlitToWindow(HWND window, const RECT& screenRect, const BYTE* source, LONG pitch, SIZE size,
                  const RECT& sourceRect) {
    if (!IsLiveWindow(window) || !source) return false;
    QWidget* widget = WidgetFromHandle(window);
    CWnd* wnd = CWnd::FromHandle(window);
    WndImpl* impl = wnd ? wnd->Impl() : nullptr;
    if (!impl || impl->widget() != widget) return false;
    const RECT& sr = sourceRect;
    if (sr.left < 0 || sr.top < 0 || sr.right > size.cx || sr.bottom > size.cy || sr.left >= sr.right ||
        sr.top >= sr.bottom)
        return true;  // nothing to copy
    // This wraps the caller's memory without copying it. With top 2, left 10 and a pitch of 400
    // the first pixel is at byte 2 * 400 + 10 * 4 = 840.
    const QImage from(source + static_cast<std::ptrdiff_t>(sr.top) * pitch + sr.left * 4, sr.right - sr.left,
                      sr.bottom - sr.top, pitch, QImage::Format_RGB32);  // the colour values, as a blit copies them
    const QRect target(widget->mapFromGlobal(QPoint(screenRect.left, screenRect.top)),
                       QSize(screenRect.right - screenRect.left, screenRect.bottom - screenRect.top));
    const QRect visible = target & widget->rect();
    if (visible.isEmpty()) return true;
    if (impl->painter) {
        QPainter* painter = impl->painter;
        painter->save();
        painter->setClipRect(visible, Qt::IntersectClip);
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, target.size() != from.size());
        painter->drawImage(target, from);
        painter->restore();
        return true;
    }
    // The pixels must outlive the caller's surface: keep a copy of what shows.
    QImage kept = target.size() == from.size()
                      ? from.copy()
                      : from.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Crops to the visible part in target coordinates: a target starting at x = -20 loses its
    // first 20 columns.
    kept = kept.copy(visible.translated(-target.topLeft()));
    impl->pendingImages.emplace_back(visible, std::move(kept));
    widget->update(visible);
    return true;
}

}  // namespace platform
