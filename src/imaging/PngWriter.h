// The DIB to PNG writer. WriteDibAsPng checks a DIB held in memory
// and converts its pixels into rows PNG can take; WritePngImage hands those
// rows to libpng. Every failure is shown in a message box (PngMessage) and
// returned as FALSE; no file is left behind then.
#pragma once

#include "platform/Types.h"

#include <cstddef>
#include <string>

// PNG colour types the writer is asked for.
inline constexpr int kPngColorTypeTruecolor = 2;
inline constexpr int kPngColorTypePalette = 3;

// A colour record in libpng's layout (png_color_16): palette index, then red,
// green, blue and grey as 16-bit values. Kept here so callers need no png.h.
struct PngColor16 {
    BYTE index;
    WORD red;
    WORD green;
    WORD blue;
    WORD gray;
};

// Input of WriteDibAsPng. The two sizes at the end let a caller that knows
// its buffers have them checked against the header (0 = unknown: the header
// is trusted).
struct PngDibRequest {
    const char* pszPath = nullptr;         // PNG file to create (8-bit chars)
    const void* pHeader = nullptr;         // BITMAPINFOHEADER (40 or 108 bytes)
    const BYTE* pPixels = nullptr;         // first pixel row
    int nColorType = 0;                    // 3 palette (1-8 bpp), 2 truecolour
    BOOL bInterlace = FALSE;               // Adam7
    BOOL bWriteTime = FALSE;               // tIME chunk
    const PngColor16* pTransColor = nullptr;  // transparent colour or null
    // Bytes readable at pHeader: the header with its colour table or masks
    // (for a packed DIB, the size of the whole block will do).
    std::size_t nHeaderBytes = 0;
    // Bytes readable at pPixels.
    std::size_t nPixelBytes = 0;
};

// One palette entry of a PngImageRequest.
struct PngPaletteEntry {
    BYTE red;
    BYTE green;
    BYTE blue;
};

// Input of WritePngImage.
struct PngImageRequest {
    const char* pszPath = nullptr;
    LONG nWidth = 0;
    LONG nHeight = 0;
    int nBitDepth = 0;
    int nColorType = 0;
    BOOL bInterlace = FALSE;
    int nPaletteEntries = 0;
    const PngPaletteEntry* pPalette = nullptr;
    BOOL bWriteTime = FALSE;
    const PngColor16* pTransColor = nullptr;
    const BYTE* const* ppRows = nullptr;  // nHeight rows, top row first
};

// TRUE when the PNG file was written completely; FALSE after a message.
// The caller's DIB is never changed.
BOOL WriteDibAsPng(const PngDibRequest& request);

// Same contract. The file appears under its name only once it is complete.
BOOL WritePngImage(const PngImageRequest& request);

// Formats as printf does and shows the text in a message box with no owner,
// the caption "Brelm file processor", an error icon and an OK button.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void PngMessage(const char* format, ...);

// The same text, for a step that hands its refusal back instead of showing it.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string PngText(const char* format, ...);

// The caption of the writer's message boxes.
inline constexpr const char* kPngMessageCaption = "Brelm file processor";
