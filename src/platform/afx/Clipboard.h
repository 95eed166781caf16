// The clipboard: pictures handed to it become an image that other programs
// can paste (image/png and the other image types the desktop offers).
//
// Between OpenClipboard and CloseClipboard the changes are gathered; closing
// publishes them at once, so other programs never see a half-made set.
// Data given to SetClipboardData belongs to the clipboard from then on: the
// handle is void after a successful call.
#pragma once

#include "platform/afx/Bitmap.h"
#include "platform/afx/GlobalMemory.h"

inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_DIB = 8;

// FALSE while the clipboard is already open.
BOOL OpenClipboard(HWND owner);
// Drops what the clipboard holds; FALSE unless it is open.
BOOL EmptyClipboard();
// CF_BITMAP with a bitmap, or CF_DIB with a global block holding a packed
// DIB (40-byte header, colour table or masks, bottom-up rows; 1, 4, 8, 16,
// 24 or 32 bits, uncompressed). Returns the handle taken, or null
// when the clipboard is not open, the format is another, or the data cannot
// be read (the caller then keeps it).
HBITMAP SetClipboardData(UINT format, HBITMAP bitmap);
HGLOBAL SetClipboardData(UINT format, HGLOBAL dib);
// Publishes what was set since the clipboard was emptied; FALSE unless open.
BOOL CloseClipboard();
