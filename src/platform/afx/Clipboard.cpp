/*
 * Gathers clipboard changes in one shared record and hands them to Qt's clipboard in a single step
 * on close. A caller opens, may empty, sets a picture as a bitmap handle or a packed DIB, and
 * closes; apart from opening, these calls fail while the record is not open. Both picture forms
 * end as one QImage, so a later set replaces an earlier one.
 */
#include "platform/afx/Clipboard.h"

#include "platform/afx/BitmapImpl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdint>
#include <cstring>

namespace {

struct Pending {
    bool open = false;
    bool emptied = false;
    QImage image;
};

Pending& State() {
    static Pending state;
    return state;
}

// Builds the value byte by byte, so the header may sit at any alignment. The top byte is widened
// to unsigned first, because shifting 0x80 or more by 24 as an int would overflow.
std::uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }

// A packed DIB read into an image; null when the block is not one this
// reader knows or is shorter than its header says.
QImage ImageFromPackedDib(const BYTE* dib, std::size_t bytes) {
    if (bytes < 40) return {};
    const std::uint32_t headerSize = Le32(dib);
    const auto width = static_cast<std::int32_t>(Le32(dib + 4));
    const auto height = static_cast<std::int32_t>(Le32(dib + 8));
    const unsigned bitCount = dib[14] | (dib[15] << 8);
    const std::uint32_t compression = Le32(dib + 16);
    const std::uint32_t used = Le32(dib + 32);
    if (headerSize < 40 || headerSize > bytes || compression != 0 || width <= 0 || height == 0) return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return {};
    // Up to 8 bits, a count of zero means the full table: 4 bits gives 16 entries. Above 8 bits
    // the counted entries are only skipped to reach the pixels.
    const std::uint64_t colors = bitCount <= 8 ? (used ? used : (1u << bitCount)) : used;
    if (bitCount <= 8 && colors > (1u << bitCount)) return {};
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and 151 / 32 * 4 gives 16
    // bytes.
    const std::uint64_t rowBytes = (std::uint64_t{bitCount} * static_cast<std::uint32_t>(width) + 31) / 32 * 4;
    const std::uint64_t pixelsAt = headerSize + 4 * colors;
    // The first test keeps the subtraction from wrapping below zero.
    if (pixelsAt > bytes || rowBytes * rows > bytes - pixelsAt) return {};
    if (width > 32767 || rows > 32767) return {};  // beyond what a picture on screen can be

    const BYTE* table = dib + headerSize;
    QImage image(width, static_cast<int>(rows), QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (std::uint64_t line = 0; line < rows; ++line) {
        const BYTE* row = dib + pixelsAt + line * rowBytes;
        const int y = height < 0 ? static_cast<int>(line) : static_cast<int>(rows - 1 - line);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bitCount) {
            case 32:
            case 24: {
                const BYTE* p = row + x * (bitCount / 8);
                out[x] = qRgb(p[2], p[1], p[0]);
                break;
            }
            case 16: {
                const unsigned p = row[2 * x] | (row[2 * x + 1] << 8);
                // Five bits per colour, moved to the top of each byte: 0x7C00 becomes red 248,
                // green 0, blue 0.
                out[x] = qRgb((p >> 7) & 0xF8, (p >> 2) & 0xF8, (p << 3) & 0xF8);
                break;
            }
            default: {
                const unsigned perByte = 8 / bitCount;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const unsigned shift = 8 - bitCount * (1 + x % perByte);
                const unsigned index = (row[x / perByte] >> shift) & ((1u << bitCount) - 1);
                // An index past a short table shows black rather than reading beyond it.
                out[x] = index < colors ? qRgb(table[4 * index + 2], table[4 * index + 1], table[4 * index]) : qRgb(0, 0, 0);
                break;
            }
            }
        }
    }
    return image;
}

}  // namespace

BOOL OpenClipboard(HWND) {
    Pending& s = State();
    if (s.open) return FALSE;
    // A fresh record means that opening and closing with no call between leaves the desktop's
    // clipboard untouched.
    s = Pending{};
    s.open = true;
    return TRUE;
}

BOOL EmptyClipboard() {
    Pending& s = State();
    if (!s.open) return FALSE;
    s.emptied = true;
    s.image = QImage();
    return TRUE;
}

HBITMAP SetClipboardData(UINT format, HBITMAP bitmap) {
    Pending& s = State();
    const platform::BitmapData* data = platform::BitmapFromHandle(bitmap);
    if (!s.open || format != CF_BITMAP || !data) return nullptr;
    s.image = data->image;
    platform::DestroyBitmap(bitmap);
    return bitmap;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL dib) {
    Pending& s = State();
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
    if (!s.open || format != CF_DIB || !bytes) return nullptr;
    QImage image = ImageFromPackedDib(bytes, GlobalSize(dib));
    // A block that cannot be decoded leaves the earlier image in place and is not freed.
    if (image.isNull()) return nullptr;
    s.image = std::move(image);
    GlobalFree(dib);
    return dib;
}

BOOL CloseClipboard() {
    Pending& s = State();
    if (!s.open) return FALSE;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!s.image.isNull()) {
        auto* mime = new QMimeData;
        mime->setImageData(s.image);
        // Qt's clipboard takes ownership of the mime data, so it is not deleted here.
        clipboard->setMimeData(mime);
    } else if (s.emptied) {
        clipboard->clear();
    }
    s = Pending{};
    return TRUE;
}
