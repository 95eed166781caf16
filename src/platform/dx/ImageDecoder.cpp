#include "platform/dx/ImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <optional>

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

HRESULT DecodeDevice(QIODevice& device, PixelFormat format, DxSurface** surface) {
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    return Decode(reader, format, surface);
}

std::uint32_t BigEndian32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// libpng believes a chunk's length field: it allocates and clears that much
// (up to 2 GiB) before it finds that the bytes are not there, so a damaged
// file of a few hundred bytes costs a gigabyte and many seconds, and the
// picture before the damage is lost with it. The chunks are walked here
// first; when one does not fit in what the file holds, the decoder is given
// the whole chunks before it and a closing IEND instead. Returns where to
// cut, or nothing when the device holds no PNG or one whose chunks all fit.
std::optional<qint64> PngCutPoint(QIODevice& device) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    constexpr qint64 kHeader = 8, kCrc = 4;
    constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;
    const qint64 size = device.size();
    char head[kHeader];
    if (!device.seek(0) || device.read(head, kHeader) != kHeader || std::memcmp(head, kSignature, kHeader) != 0)
        return std::nullopt;
    qint64 at = kHeader;
    for (;;) {
        if (size - at < kHeader || !device.seek(at) || device.read(head, kHeader) != kHeader) return at;
        const std::uint32_t length = BigEndian32(head);
        if (length > kMaxLength || size - at - kHeader - kCrc < qint64(length)) return at;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return std::nullopt;
        at += kHeader + qint64(length) + kCrc;
    }
}

// The device's first `cut` bytes, closed with an empty IEND chunk.
QByteArray PngUpTo(QIODevice& device, qint64 cut) {
    static const char kEnd[] = "\0\0\0\0IEND\xAE\x42\x60\x82";
    device.seek(0);
    QByteArray bytes = device.read(cut);
    bytes.append(kEnd, sizeof kEnd - 1);
    return bytes;
}

HRESULT DecodeWholeChunks(QIODevice& device, PixelFormat format, DxSurface** surface) {
    const std::optional<qint64> cut = PngCutPoint(device);
    if (!cut) {
        device.seek(0);
        return DecodeDevice(device, format, surface);
    }
    QBuffer whole;
    whole.setData(PngUpTo(device, *cut));
    if (!whole.open(QIODevice::ReadOnly)) return E_FAIL;
    return DecodeDevice(whole, format, surface);
}

}  // namespace

HRESULT DecodeImageFile(const std::wstring& path, PixelFormat format, DxSurface** surface) {
    const QString name = QString::fromWCharArray(path.c_str(), static_cast<qsizetype>(path.size()));
    const QFileInfo info(name);
    if (!info.exists() || !info.isFile()) return DXTERR_FILE_NOT_FOUND;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return DXTERR_DECODE_FAILED;  // there, but not ours to read
    return DecodeWholeChunks(file, format, surface);
}

HRESULT DecodeImageBytes(const void* data, std::size_t size, PixelFormat format, DxSurface** surface) {
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return E_FAIL;
    return DecodeWholeChunks(buffer, format, surface);
}

}  // namespace dx
