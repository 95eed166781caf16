// WriteDibAsPng: checks a DIB and turns its pixels into rows PNG
// can take, then hands them to WritePngImage.
//
// How the writer takes what a DIB does not settle:
// - Top-down DIBs (negative height) are written top row first.
// - 108-byte headers: the colour table follows the header (offset 108); the
//   bit-field masks are the ones inside the header (offset 40).
// - Masks wider than 8 bits keep their top 8 bits (DibRows.h).
// - Sizes read from the header are checked against the sizes the caller
//   gives (PngDibRequest::nHeaderBytes, nPixelBytes) and dimensions are
//   bounded, so nothing is read past a buffer or allocated blindly.
#include "imaging/PngWriter.h"

#include "imaging/Dib.h"
#include "imaging/DibRows.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// libpng's default limits on width and height (PNG_USER_*_MAX): larger
// images would be refused by libpng itself, after the file was opened.
constexpr LONG kMaxDimension = 1000000;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

void ShortDataMessage(std::uint64_t given, std::uint64_t needed) {
    PngMessage("DIB data too short: %llu bytes given, %llu needed.",
               static_cast<unsigned long long>(given), static_cast<unsigned long long>(needed));
}

// True when `needed` bytes fit in a buffer of `given` bytes (0 = unknown).
bool Fits(std::size_t given, std::uint64_t needed) { return given == 0 || needed <= given; }

bool IsPaletteBitCount(int bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

// The largest palette index among the pixels (not the row padding).
int MaxPaletteIndex(const BYTE* pixels, std::uint64_t rowBytes, std::int64_t rows, std::uint32_t width, int bits) {
    int largest = 0;
    const int perByte = 8 / bits;
    const int fieldMask = (1 << bits) - 1;
    for (std::int64_t y = 0; y < rows; ++y) {
        const BYTE* row = pixels + static_cast<std::uint64_t>(y) * rowBytes;
        for (std::uint32_t x = 0; x < width; ++x) {
            const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));  // most significant first
            const int index = (row[x / perByte] >> shift) & fieldMask;
            if (index > largest) largest = index;
        }
    }
    return largest;
}

}  // namespace

BOOL WriteDibAsPng(const PngDibRequest& r) {
    const BYTE* header = static_cast<const BYTE*>(r.pHeader);
    if (!header) {
        PngMessage("Invalid DIB BITMAPINFOHEADER");
        return FALSE;
    }
    if (!Fits(r.nHeaderBytes, sizeof(DWORD))) {
        ShortDataMessage(r.nHeaderBytes, kInfoHeaderSize);
        return FALSE;
    }

    // Step 1: the header kind.
    DWORD headerSize;
    std::memcpy(&headerSize, header, sizeof headerSize);
    if (headerSize == kCoreHeaderSize) {
        PngMessage("DIB has BITMAPCOREHEADER.\n\rUnsupported DIB type.");
        return FALSE;
    }
    if (headerSize != kInfoHeaderSize && headerSize != kV4HeaderSize) {
        PngMessage("Invalid DIB BITMAPINFOHEADER");
        return FALSE;
    }
    if (!Fits(r.nHeaderBytes, headerSize)) {
        ShortDataMessage(r.nHeaderBytes, headerSize);
        return FALSE;
    }
    BITMAPINFOHEADER h;
    std::memcpy(&h, header, sizeof h);
    const int bits = h.biBitCount;

    // Step 2: run-length coding, refused before anything is allocated.
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
        PngMessage("DIB Compression Type: %d, not supported.", static_cast<int>(h.biCompression));
        return FALSE;
    }

    // Steps 3 to 5: what the colour type needs of the DIB.
    std::array<PngPaletteEntry, 256> palette{};
    int paletteEntries = 0;
    std::array<imaging::BitField, 3> fields{};
    if (r.nColorType == kPngColorTypePalette) {
        if (!IsPaletteBitCount(bits)) {
            PngMessage("Bit depth of %d is invalid\nfor color type %d.", bits, kPngColorTypePalette);
            return FALSE;
        }
        const DWORD maxColors = DWORD{1} << bits;
        if (h.biClrUsed > maxColors) {
            PngMessage("Invalid biClrUsed field value: %d", static_cast<int>(h.biClrUsed));
            return FALSE;
        }
        paletteEntries = static_cast<int>(h.biClrUsed != 0 ? h.biClrUsed : maxColors);
        const std::uint64_t tableEnd = std::uint64_t{headerSize} + 4u * paletteEntries;
        if (!Fits(r.nHeaderBytes, tableEnd)) {
            ShortDataMessage(r.nHeaderBytes, tableEnd);
            return FALSE;
        }
        const BYTE* table = header + headerSize;
        for (int i = 0; i < paletteEntries; ++i) {
            palette[i] = PngPaletteEntry{table[4 * i + 2], table[4 * i + 1], table[4 * i]};
        }
    } else if (r.nColorType == kPngColorTypeTruecolor) {
        if (bits != 16 && bits != 24 && bits != 32) {
            PngMessage("Bit depth of %d is invalid\nfor color type %d.", bits, kPngColorTypeTruecolor);
            return FALSE;
        }
        if (bits != 24) {
            if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) {
                PngMessage("Invalid DIB Compression Type: %d.", static_cast<int>(h.biCompression));
                return FALSE;
            }
            if (h.biCompression == BI_BITFIELDS) {
                // Red, green, blue: after a 40-byte header, inside a 108-byte one.
                const std::uint64_t masksEnd = kInfoHeaderSize + 3 * sizeof(DWORD);
                if (!Fits(r.nHeaderBytes, masksEnd)) {
                    ShortDataMessage(r.nHeaderBytes, masksEnd);
                    return FALSE;
                }
                for (int c = 0; c < 3; ++c) {
                    DWORD mask;
                    std::memcpy(&mask, header + kInfoHeaderSize + c * sizeof(DWORD), sizeof mask);
                    fields[c] = imaging::MakeBitField(mask);
                }
            }
        }
    } else {
        PngMessage("Invalid color type: %d", r.nColorType);
        return FALSE;
    }

    // Dimensions. Height is negative for a top-down DIB.
    const bool topDown = h.biHeight < 0;
    const std::int64_t rows = topDown ? -std::int64_t{h.biHeight} : h.biHeight;
    if (h.biWidth <= 0 || rows == 0 || h.biWidth > kMaxDimension || rows > kMaxDimension) {
        PngMessage("Invalid PNG image dimension.\n \t\t\twidth: %d\nHeight: %d", h.biWidth, h.biHeight);
        return FALSE;
    }
    const auto width = static_cast<std::uint32_t>(h.biWidth);
    const std::uint64_t sourceRowBytes = DibRowBytes(bits, width);
    const std::uint64_t sourceBytes = sourceRowBytes * static_cast<std::uint64_t>(rows);
    if (!r.pPixels || !Fits(r.nPixelBytes, sourceBytes)) {
        ShortDataMessage(r.pPixels ? r.nPixelBytes : 0, sourceBytes);
        return FALSE;
    }

    // A palette shorter than the depth allows: PNG forbids indices beyond it
    // (libpng would stop mid-file on some and let others through).
    if (paletteEntries > 0 && paletteEntries < (1 << bits)) {
        const int largest = MaxPaletteIndex(r.pPixels, sourceRowBytes, rows, width, bits);
        if (largest >= paletteEntries) {
            PngMessage("Invalid DIB pixel index: %d\nfor a color table of %d entries.", largest, paletteEntries);
            return FALSE;
        }
    }

    // Step 4: truecolour rows, converted into a buffer of our own.
    std::unique_ptr<BYTE, FreeDeleter> converted;
    const BYTE* image = r.pPixels;
    std::uint64_t rowBytes = sourceRowBytes;
    if (r.nColorType == kPngColorTypeTruecolor) {
        rowBytes = DibRowBytes(24, width);
        const std::uint64_t total = rowBytes * static_cast<std::uint64_t>(rows);
        if (total > SIZE_MAX) {
            PngMessage("Couldn't allocate enough memory");
            return FALSE;
        }
        // Zero-filled: the padding at the end of each row is defined.
        converted.reset(static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(total), 1)));
        if (!converted) {
            PngMessage("Couldn't allocate enough memory");
            return FALSE;
        }
        imaging::ConvertRows(r.pPixels, sourceRowBytes, converted.get(), rowBytes, static_cast<std::uint64_t>(rows),
                             width, bits, h.biCompression == BI_BITFIELDS ? fields.data() : nullptr);
        image = converted.get();
    }

    // Step 6: row pointers, top of the picture first.
    std::unique_ptr<const BYTE*[]> rowPointers(new (std::nothrow) const BYTE*[static_cast<std::size_t>(rows)]);
    if (!rowPointers) {
        PngMessage("Couldn't allocate enough memory");
        return FALSE;
    }
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::int64_t index = topDown ? i : rows - 1 - i;
        rowPointers[i] = image + static_cast<std::uint64_t>(index) * rowBytes;
    }

    // Steps 7 and 8; the buffers are freed on return.
    PngImageRequest imageRequest;
    imageRequest.pszPath = r.pszPath;
    imageRequest.nWidth = h.biWidth;
    imageRequest.nHeight = static_cast<LONG>(rows);
    imageRequest.nBitDepth = r.nColorType == kPngColorTypeTruecolor ? 8 : bits;
    imageRequest.nColorType = r.nColorType;
    imageRequest.bInterlace = r.bInterlace;
    imageRequest.nPaletteEntries = paletteEntries;
    imageRequest.pPalette = paletteEntries > 0 ? palette.data() : nullptr;
    imageRequest.bWriteTime = r.bWriteTime;
    imageRequest.pTransColor = r.pTransColor;
    imageRequest.ppRows = rowPointers.get();
    return WritePngImage(imageRequest);
}
