// Platform-internal: what a bitmap or palette handle stands for. Never
// included by the product.
#pragma once

#include "platform/afx/Bitmap.h"

#include <QImage>

#include <vector>

namespace platform {

// Pixels are kept as 0xffRRGGBB whatever the nominal depth; the depth only
// decides what GetDIBits reports by default and how a DIB built from the
// bitmap is laid out.
struct BitmapData {
    QImage image;
    int bitsPixel = 32;
};

struct PaletteData {
    std::vector<PALETTEENTRY> entries;
};

// The data behind a live handle, or null.
BitmapData* BitmapFromHandle(HBITMAP handle);
PaletteData* PaletteFromHandle(HPALETTE handle);

// A new handle for image, and its end.
HBITMAP MakeBitmap(QImage image, int bitsPixel);
void DestroyBitmap(HBITMAP handle);
HPALETTE MakePalette(std::vector<PALETTEENTRY> entries);
void DestroyPalette(HPALETTE handle);

// What the context shows: the pixels of its window (client area, or the
// whole window for a window context), or its selected bitmap for a memory
// context. Null when there is nothing to read.
QImage SourcePixels(const CDC* dc);

}  // namespace platform
