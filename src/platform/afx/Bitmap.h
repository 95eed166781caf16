// Bitmaps, palettes and device-independent pixel access: what the capture
// routines need to copy a window's pixels into memory and read them back as
// a DIB.
//
// A bitmap made compatible with a device has the device's colour depth
// (GetDeviceCaps BITSPIXEL); GetDIBits hands its pixels out in whatever
// depth the caller's header asks for. This platform has no palette device:
// RASTERCAPS never carries RC_PALETTE and the system palette is empty, so
// palettes only matter when pixels are asked for in 8 bits or fewer.
#pragma once

#include "platform/afx/DC.h"

#include <cstddef>

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;

// What GetObject tells about a bitmap.
struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;  // bytes per row, padded to 2 bytes
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;  // device bitmaps keep their bits to themselves
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// A palette description: as many entries as palNumEntries follow the
// header, so callers allocate sizeof(LOGPALETTE) + (n - 1) entries.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

class CBitmap : public CGdiObject {
public:
    CBitmap() = default;
    // A bitmap still attached is deleted with its object.
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // A bitmap of width x height with the colour depth of dc's device,
    // black. FALSE for an empty size, an attached object or no memory.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // Fills *bm; 0 when no bitmap is attached.
    int GetBitmap(BITMAP* bm) const;
    BOOL DeleteObject() override;
    // Gives the handle up without deleting the bitmap (for the clipboard).
    HBITMAP Detach();

    HBITMAP GetSafeHandle() const { return m_hObject; }
    operator HBITMAP() const { return m_hObject; }  // NOLINT: as its model

    HBITMAP m_hObject = nullptr;
};

class CPalette : public CGdiObject {
public:
    CPalette() = default;
    ~CPalette() override;
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

    // FALSE for a version other than 0x300, no entries, or an attached object.
    BOOL CreatePalette(const LOGPALETTE* description);
    BOOL DeleteObject() override;

    HPALETTE GetSafeHandle() const { return m_hObject; }
    operator HPALETTE() const { return m_hObject; }  // NOLINT: as its model

    HPALETTE m_hObject = nullptr;
};

// The stock default palette (the 20 static colours). Never deleted.
CPalette* GetStockPalette();

// How many entries of the system palette were copied into entries, from
// start: none here, as there is no palette device.
UINT GetSystemPaletteEntries(CDC* dc, UINT start, UINT count, PALETTEENTRY* entries);

// Colour-table usage of GetDIBits.
inline constexpr UINT DIB_RGB_COLORS = 0;

// Reads the pixels of a bitmap as a DIB. info points to a BITMAPINFOHEADER
// (40 bytes) followed by room for the colour table the bit count needs
// (2 to the power of the bit count entries for 8 bits or fewer).
// - bits null: a header whose bit count is 0 is filled as the bitmap is;
//   otherwise the header is completed for its width, height and bit count
//   (biSizeImage among others). Returns the bitmap's height.
// - bits given: rows start..start+lines-1 (counted from the bottom) are
//   written bottom-up, each padded to 4 bytes, in the header's bit count (1,
//   4, 8 with the colour table filled; 16 as 5-5-5; 24; 32); returns the
//   number of rows written.
// 0 for an unknown bitmap, a width or height other than the bitmap's, a
// compression other than none, or a bit count it cannot give.
int GetDIBits(CDC* dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, void* info, UINT usage);

// A window's device context that covers the whole window, borders included.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd) : CDC(wnd) { m_bWholeWindow = true; }
};

// A window's device context for its client area (what CWnd::GetDC gives).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd) : CDC(wnd) {}
};
