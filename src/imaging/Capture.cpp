/*
 * Turns a window or a device-independent bitmap into a PNG. CaptureWindowToPng copies the window
 * into a bitmap, BitmapToDib converts that into one memory block of header, colour table and
 * pixels, and SaveDibAsPng locates the pixels in such a block and passes them to the PNG writer.
 * The caller of BitmapToDib owns the block and must keep it until the writer has returned.
 */
#include "imaging/Capture.h"

#include "imaging/Dib.h"
#include "imaging/PngWriter.h"
#include "platform/afx/Wnd.h"

#include <cstring>
#include <vector>

namespace {

// A colour type the writer refuses ("Invalid color type"), for bit counts
// that have none.
constexpr int kNoColorType = -1;

constexpr WORD kPaletteVersion = 0x300;
// The system palette's entries a captured picture keeps; the last one stays
// out, as it always has.
constexpr int kCapturePaletteEntries = 255;

int ColorTypeFor(int bitCount) {
    switch (bitCount) {
    case 1:
    case 2:
    case 4:
    case 8: return kPngColorTypePalette;
    case 16:
    case 24:
    case 32: return kPngColorTypeTruecolor;
    default: return kNoColorType;
    }
}

}  // namespace

// A dibBytes of 0 means the length is unknown: the header is then read and the pixel pointer set
// without a bounds check, so dib must point to a complete bitmap.
void SaveDibAsPng(std::string path, const void* dib, std::size_t dibBytes) {
    static const PngColor16 kWhite{0, 255, 255, 255, 0};
    PngDibRequest request;
    request.pszPath = path.c_str();
    request.pHeader = dib;
    request.nHeaderBytes = dibBytes;
    request.bInterlace = TRUE;
    request.bWriteTime = TRUE;
    request.pTransColor = &kWhite;
    // A block too short for its header goes to the writer without pixels,
    // which refuses it with its own message.
    if (dib && (dibBytes == 0 || dibBytes >= sizeof(BITMAPINFOHEADER))) {
        BITMAPINFOHEADER h;
        // Copied out rather than cast, so the block needs no particular alignment.
        std::memcpy(&h, dib, sizeof h);
        request.nColorType = ColorTypeFor(h.biBitCount);
        const std::uint64_t offset = DibPixelOffset(h);
        if (dibBytes == 0) {
            request.pPixels = static_cast<const BYTE*>(dib) + offset;
        } else if (offset < dibBytes) {
            request.pPixels = static_cast<const BYTE*>(dib) + offset;
            request.nPixelBytes = dibBytes - offset;
        }
    }
    WriteDibAsPng(request);
}

BOOL CaptureWindowToPng(CWnd* window, const std::string& path) {
    if (!window) return FALSE;
    // A window DC covers the whole window, borders and caption included, with its origin at the
    // top-left corner; that is why the size comes from GetWindowRect and the copy starts at 0, 0.
    CWindowDC dc(window);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CRect rect;
    window->GetWindowRect(&rect);
    const int width = rect.Width();
    const int height = rect.Height();

    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    CBitmap* oldBitmap = memDC.SelectObject(&bitmap);
    memDC.BitBlt(0, 0, width, height, &dc, 0, 0, SRCCOPY);

    CPalette palette;
    bool hasPalette = false;
    if (dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) {
        // LOGPALETTE already contains one entry, hence the minus 1.
        std::vector<BYTE> storage(sizeof(LOGPALETTE) + (kCapturePaletteEntries - 1) * sizeof(PALETTEENTRY));
        auto* description = reinterpret_cast<LOGPALETTE*>(storage.data());
        description->palVersion = kPaletteVersion;
        description->palNumEntries = static_cast<WORD>(
            GetSystemPaletteEntries(&dc, 0, kCapturePaletteEntries, description->palPalEntry));
        hasPalette = palette.CreatePalette(description) != FALSE;
    }

    // The captured bitmap must be free of the context before it is read.
    if (oldBitmap) memDC.SelectObject(oldBitmap);

    DWORD size = 0;
    HGLOBAL dib = BitmapToDib(bitmap, BI_RGB, hasPalette ? &palette : nullptr, &size);
    if (!dib) return FALSE;  // palette and bitmap go with their objects
    SaveDibAsPng(path, GlobalLock(dib), size);
    GlobalFree(dib);
    // TRUE means the picture was handed to SaveDibAsPng, which returns no result of its own.
    return TRUE;
}

HGLOBAL BitmapToDib(CBitmap& bitmap, DWORD compression, CPalette* palette, DWORD* size) {
    // The block laid out below has no room for the colour masks this format needs.
    if (compression == BI_BITFIELDS) return nullptr;
    CPalette* usePalette = palette ? palette : GetStockPalette();

    BITMAP bm;
    if (!bitmap.GetBitmap(&bm)) return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    header.biCompression = compression;

    // Only pictures of up to 8 bits per pixel carry a colour table: 8 bits gives 256 entries, so
    // infoBytes is 40 + 256 * 4 = 1064; at 24 bits it is just 40.
    const std::size_t colors = header.biBitCount <= 8 ? (std::size_t{1} << header.biBitCount) : 0;
    const std::size_t infoBytes = header.biSize + colors * sizeof(RGBQUAD);

    CDC screen;
    // Each way out from here on has to select oldPalette back.
    CPalette* oldPalette = screen.SelectPalette(usePalette, FALSE);
    screen.RealizePalette();

    // First the header alone: the system completes it, and only then is it
    // known how much room the pixels need.
    HGLOBAL dib = GlobalAlloc(GMEM_FIXED, infoBytes);
    if (!dib) {
        screen.SelectPalette(oldPalette, FALSE);
        return nullptr;
    }
    auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    std::memcpy(info, &header, sizeof header);
    std::memset(reinterpret_cast<BYTE*>(info) + sizeof header, 0, infoBytes - sizeof header);
    GetDIBits(&screen, bitmap, 0, static_cast<UINT>(header.biHeight), nullptr, info, DIB_RGB_COLORS);
    // Keeps the completed header in a local, because the block may move when it is enlarged.
    std::memcpy(&header, info, sizeof header);

    std::uint64_t imageBytes = header.biSizeImage;
    // The size may still be 0 after the query, so it is worked out from row length and height.
    // Compressed data gets half as much again as a reserve: 1000 bytes become 1500.
    if (imageBytes == 0) {
        imageBytes = DibRowBytes(header.biBitCount, static_cast<std::uint32_t>(header.biWidth)) *
                     static_cast<std::uint32_t>(header.biHeight);
        if (compression != BI_RGB) imageBytes = imageBytes * 3 / 2;
    }

    HGLOBAL grown = GlobalReAlloc(dib, infoBytes + imageBytes, GMEM_MOVEABLE);
    if (!grown) {
        // A failed GlobalReAlloc leaves the old block allocated, so it must be freed here.
        GlobalFree(dib);
        screen.SelectPalette(oldPalette, FALSE);
        return nullptr;
    }
    dib = grown;
    auto* block = static_cast<BYTE*>(GlobalLock(dib));
    // The second call fills in the colour table and writes the pixels right behind it, at
    // infoBytes.
    const int rows = GetDIBits(&screen, bitmap, 0, static_cast<UINT>(header.biHeight), block + infoBytes, block,
                               DIB_RGB_COLORS);
    screen.SelectPalette(oldPalette, FALSE);
    if (rows == 0) {
        GlobalFree(dib);
        return nullptr;
    }
    // Set only on success; on every failure the caller's value stays untouched.
    if (size) *size = static_cast<DWORD>(infoBytes + imageBytes);
    return dib;
}
