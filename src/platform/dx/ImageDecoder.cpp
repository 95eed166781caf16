#include "platform/dx/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace dx {

namespace {

HRESULT Decode(QImageReader& reader, PixelFormat format, DxSurface** surface) {
    // Only the formats the product offers; anything else is refused before
    // any plugin sees the bytes.
    const QByteArray kind = reader.format().toLower();
    if (kind != "png" && kind != "jpeg" && kind != "jpg" && kind != "bmp" && kind != "gif")
        return DXTERR_DECODE_FAILED;
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxSurfaceSide || size.height() > kMaxSurfaceSide))
        return DXTERR_UNSUPPORTED_FORMAT;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return DXTERR_DECODE_FAILED;
    if (image.width() > kMaxSurfaceSide || image.height() > kMaxSurfaceSide) return DXTERR_UNSUPPORTED_FORMAT;
    QImage::Format want = QImage::Format_ARGB32_Premultiplied;
    if (format == PixelFormat::ARGB32) want = QImage::Format_ARGB32;
    if (format == PixelFormat::RGB32) want = QImage::Format_RGB32;
    image = image.convertToFormat(want);
    if (image.isNull()) return E_OUTOFMEMORY;
    DxSurface* s = nullptr;
    const HRESULT hr = DxSurface::Create(image.width(), image.height(), format, &s);
    if (FAILED(hr)) return hr;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(s->Row(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    *surface = s;
    return S_OK;
}

}  // namespace

HRESULT DecodeImageFile(const std::wstring& path, PixelFormat format, DxSurface** surface) {
    const QString name = QString::fromWCharArray(path.c_str(), static_cast<qsizetype>(path.size()));
    const QFileInfo info(name);
    if (!info.exists() || !info.isFile()) return DXTERR_FILE_NOT_FOUND;
    QImageReader reader(name);
    reader.setDecideFormatFromContent(true);
    return Decode(reader, format, surface);
}

HRESULT DecodeImageBytes(const void* data, std::size_t size, PixelFormat format, DxSurface** surface) {
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return E_FAIL;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return Decode(reader, format, surface);
}

}  // namespace dx
