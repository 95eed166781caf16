// Getting pictures out of the player: a window's pixels as a DIB, and any
// packed DIB (a captured window or a video frame) as a PNG file.
#pragma once

#include "platform/afx/Bitmap.h"
#include "platform/afx/GlobalMemory.h"

#include <cstddef>
#include <string>

class CWnd;

// Writes the packed DIB at dib as a PNG (interlaced, with its time, pure
// white transparent). Any failure has been shown by the writer. dibBytes is
// the size of the block when the caller knows it (0 when not): the writer
// then reads nothing past it.
void SaveDibAsPng(std::string path, const void* dib, std::size_t dibBytes = 0);

// Saves what window shows, borders included, as a PNG. FALSE, without a
// message, when its pixels could not be made into a DIB. The caller lets the
// window repaint first, so that what is saved is the current picture.
BOOL CaptureWindowToPng(CWnd* window, const std::string& path);

// The bitmap's pixels as a packed DIB in a fixed global block that the
// caller frees with GlobalFree; *size receives the block's size. The block
// holds exactly the header, the colour table and the pixels. Null for
// bit-field compression (not supported), a missing bitmap, or short memory.
HGLOBAL BitmapToDib(CBitmap& bitmap, DWORD compression, CPalette* palette, DWORD* size);
