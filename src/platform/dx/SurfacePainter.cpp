// The surface painter and the smooth stretching blit, both on QPainter over
// the surface's own memory (the 32-bit formats share Qt's memory layouts).
#include "platform/dx/Surface.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <new>

namespace dx {

namespace {

// The premultiplied case leaves the switch and shares the final return, so the function yields a
// format for any value.
QImage::Format QtFormat(PixelFormat format) {
    switch (format) {
        case PixelFormat::ARGB32: return QImage::Format_ARGB32;
        case PixelFormat::RGB32: return QImage::Format_RGB32;
        case PixelFormat::PMARGB32: break;
    }
    return QImage::Format_ARGB32_Premultiplied;
}

// The image borrows the surface's memory without copying it. Painting on it changes the surface
// directly, and it must not outlive the pixels.
QImage Wrap(DxSurface& s) {
    return QImage(reinterpret_cast<uchar*>(s.Row(0)), s.Width(), s.Height(), s.Pitch(), QtFormat(s.Format()));
}

// A COLORREF keeps red in its lowest byte, the reverse of the pixel layout, so the channels are
// taken out one by one.
QColor Color(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Draws straight into the surface without locking; it relies on the write lock that GetDC holds
// while the painter is lent out.
class SurfaceDC final : public RefCounted, public IDXSurfaceDC {
public:
    explicit SurfaceDC(DxSurface* surface) : m_surface(surface) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDXSurfaceDC) {
            *object = static_cast<IDXSurfaceDC*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    void FillSolidRect(const RECT& rect, COLORREF color) override {
        const LONG l = std::max<LONG>(rect.left, 0), t = std::max<LONG>(rect.top, 0);
        const LONG r = std::min(rect.right, m_surface->Width()), b = std::min(rect.bottom, m_surface->Height());
        // RGB(255, 128, 0) becomes 0xFFFF8000. With full alpha, premultiplied and plain values are
        // equal, so the same number suits all three formats.
        const std::uint32_t v = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        // The end is never left of the start: a rectangle from 50 to 20 gives the empty run 50 to
        // 50.
        for (LONG y = t; y < b; ++y) std::fill(m_surface->Row(y) + l, m_surface->Row(y) + std::max(l, r), v);
    }
    void SetTextColor(COLORREF color) override { m_textColor = color; }
    // Only stores the choice for later DrawText calls. The height is in pixels, and the clamp
    // turns 0 into 1; a null family keeps Qt's default one.
    void SetFont(const char* family, int height, int weight) override {
        m_family = family ? family : "";
        m_height = std::clamp(height, 1, 1000);
        m_weight = std::clamp(weight, 1, 1000);
    }
    HRESULT DrawText(const char* text, const RECT& rect, UINT format, int* height) override {
        if (height) *height = 0;
        if (!text) return E_POINTER;
        // Qt needs a running QGuiApplication for fonts, so without one the call fails before any
        // font is made.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return E_UNEXPECTED;
        QImage image = Wrap(*m_surface);
        // Declared after the image so that it is destroyed first; a painter must end before the
        // image it paints on.
        QPainter painter(&image);
        QFont font;
        if (!m_family.isEmpty()) font.setFamily(m_family);
        font.setPixelSize(m_height);
        font.setWeight(static_cast<QFont::Weight>(m_weight));
        painter.setFont(font);
        painter.setPen(Color(m_textColor));
        int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
        // Vertical centring takes effect only together with DT_SINGLELINE, as in the Windows call;
        // otherwise text starts at the top.
        flags |= (format & DT_VCENTER) && (format & DT_SINGLELINE) ? Qt::AlignVCenter : Qt::AlignTop;
        if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
        QString s = QString::fromUtf8(text);
        // Qt would break the line at a newline, so single-line text gets spaces instead.
        if (format & DT_SINGLELINE) s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QRect used;
        painter.drawText(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), flags, s, &used);
        if (height) *height = used.height();
        return S_OK;
    }
    // Hands out the surface's own memory, not a copy, so later drawing shows through the pointer.
    HRESULT GetBits(const BYTE** first, LONG* pitch, SIZE* size) override {
        if (!first || !pitch || !size) return E_POINTER;
        *first = reinterpret_cast<const BYTE*>(m_surface->Row(0));
        *pitch = m_surface->Pitch();
        *size = {m_surface->Width(), m_surface->Height()};
        return S_OK;
    }

private:
    DxSurface* m_surface;  // the surface owns this painter, never the reverse
    COLORREF m_textColor = RGB(0, 0, 0);
    QString m_family;
    int m_height = 16;
    int m_weight = 400;
};

}  // namespace

// The painter takes no reference on the surface: the surface releases a painter still lent out
// only in its destructor, and a reference back would keep that from ever running.
HRESULT CreateSurfaceDC(DxSurface* surface, IDXSurfaceDC** dc) {
    auto* p = new (std::nothrow) SurfaceDC(surface);
    if (!p) return E_OUTOFMEMORY;
    *dc = p;
    return S_OK;
}

void StretchCopy(const DxSurface& src, const RECT& sr, DxSurface& dst, const RECT& dr) {
    const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    const LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    // Equal sizes need no filtering, so rows are converted pixel for pixel without Qt.
    if (sw == dw && sh == dh) {
        for (LONG y = 0; y < sh; ++y)
            ConvertRow(src.Format(), dst.Format(), src.Row(sr.top + y) + sr.left, dst.Row(dr.top + y) + dr.left, sw);
        return;
    }
    // The image starts at the source rectangle, so smoothing cannot pull in pixels from outside
    // it. On a surface 200 wide, a rectangle at (10, 5) starts at byte 5 * 800 + 40 = 4040, and
    // the full pitch of 800 still leads from row to row.
    const QImage from(reinterpret_cast<const uchar*>(src.Row(sr.top) + sr.left), sw, sh, src.Pitch(),
                      QtFormat(src.Format()));
    QImage to = Wrap(dst);
    QPainter painter(&to);
    // Replaces the destination instead of blending, so transparent source pixels arrive as
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(dr.left, dr.top, dw, dh), from);
}

}  // namespace dx
