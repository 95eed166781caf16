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
#include <optional>
#include <string>
#include <utility>

namespace {

// libpng's default limits on width and height (PNG_USER_*_MAX): larger
// images would be refused by libpng itself, after the file was opened.
constexpr LONG kMaxDimension = 1000000;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// What a step gives: its result, or the message that says why the DIB is
// refused.
template <typename T>
class Checked {
public:
    Checked(T value) : m_value(std::move(value)) {}  // NOLINT(google-explicit-constructor): a step's result
    static Checked Refused(std::string why) {
        Checked refused;
        refused.m_why = std::move(why);
        return refused;
    }
    explicit operator bool() const { return m_value.has_value(); }
    const T& operator*() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T* operator->() const { return &*m_value; }
    const std::string& Why() const { return m_why; }

private:
    Checked() = default;
    std::optional<T> m_value;
    std::string m_why;
};

std::string ShortData(std::uint64_t given, std::uint64_t needed) {
    return PngText("DIB data too short: %llu bytes given, %llu needed.", static_cast<unsigned long long>(given),
                   static_cast<unsigned long long>(needed));
}

constexpr const char* kNoMemory = "Couldn't allocate enough memory";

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

struct Header {
    DWORD size = 0;  // 40 or 108
    BITMAPINFOHEADER info{};
    int Bits() const { return info.biBitCount; }
};

// The colour table of a palette DIB, or the masks of a bit-field one.
struct Colours {
    std::array<PngPaletteEntry, 256> palette{};
    int paletteEntries = 0;
    std::array<imaging::BitField, 3> fields{};
    bool bitFields = false;
};

// Where the pixel rows are and how many.
struct Layout {
    std::uint32_t width = 0;
    std::int64_t rows = 0;
    bool topDown = false;  // a negative height
    std::uint64_t sourceRowBytes = 0;
};

// The rows handed to libpng, top of the picture first, and the buffer of
// converted truecolour pixels they point into (none for palette DIBs).
struct Rows {
    std::unique_ptr<BYTE, FreeDeleter> converted;
    std::unique_ptr<const BYTE*[]> pointers;
};

// Step 1: the header's kind and size; run-length coding is refused here,
// before anything is allocated.
Checked<Header> ReadHeader(const PngDibRequest& r) {
    const BYTE* bytes = static_cast<const BYTE*>(r.pHeader);
    if (!bytes) return Checked<Header>::Refused("Invalid DIB BITMAPINFOHEADER");
    if (!Fits(r.nHeaderBytes, sizeof(DWORD))) {
        return Checked<Header>::Refused(ShortData(r.nHeaderBytes, kInfoHeaderSize));
    }
    Header header;
    std::memcpy(&header.size, bytes, sizeof header.size);
    if (header.size == kCoreHeaderSize) {
        return Checked<Header>::Refused("DIB has BITMAPCOREHEADER.\n\rUnsupported DIB type.");
    }
    if (header.size != kInfoHeaderSize && header.size != kV4HeaderSize) {
        return Checked<Header>::Refused("Invalid DIB BITMAPINFOHEADER");
    }
    if (!Fits(r.nHeaderBytes, header.size)) return Checked<Header>::Refused(ShortData(r.nHeaderBytes, header.size));
    std::memcpy(&header.info, bytes, sizeof header.info);
    const DWORD compression = header.info.biCompression;
    if (compression == BI_RLE8 || compression == BI_RLE4) {
        return Checked<Header>::Refused(
            PngText("DIB Compression Type: %d, not supported.", static_cast<int>(compression)));
    }
    return header;
}

// Step 2 for palette DIBs: n triples from the colour table after the header.
Checked<Colours> ReadPalette(const PngDibRequest& r, const Header& header) {
    const int bits = header.Bits();
    if (!IsPaletteBitCount(bits)) {
        return Checked<Colours>::Refused(
            PngText("Bit depth of %d is invalid\nfor color type %d.", bits, kPngColorTypePalette));
    }
    const DWORD maxColors = DWORD{1} << bits;
    const DWORD used = header.info.biClrUsed;
    if (used > maxColors) {
        return Checked<Colours>::Refused(PngText("Invalid biClrUsed field value: %d", static_cast<int>(used)));
    }
    Colours colours;
    colours.paletteEntries = static_cast<int>(used != 0 ? used : maxColors);
    const std::uint64_t tableEnd = std::uint64_t{header.size} + 4u * colours.paletteEntries;
    if (!Fits(r.nHeaderBytes, tableEnd)) return Checked<Colours>::Refused(ShortData(r.nHeaderBytes, tableEnd));
    const BYTE* table = static_cast<const BYTE*>(r.pHeader) + header.size;
    for (int i = 0; i < colours.paletteEntries; ++i) {
        colours.palette[i] = PngPaletteEntry{table[4 * i + 2], table[4 * i + 1], table[4 * i]};
    }
    return colours;
}

// Step 2 for truecolour DIBs: the pixel format, and the masks of bit fields
// (after a 40-byte header, inside a 108-byte one).
Checked<Colours> ReadMasks(const PngDibRequest& r, const Header& header) {
    const int bits = header.Bits();
    if (bits != 16 && bits != 24 && bits != 32) {
        return Checked<Colours>::Refused(
            PngText("Bit depth of %d is invalid\nfor color type %d.", bits, kPngColorTypeTruecolor));
    }
    Colours colours;
    const DWORD compression = header.info.biCompression;
    if (bits == 24) return colours;
    if (compression != BI_RGB && compression != BI_BITFIELDS) {
        return Checked<Colours>::Refused(PngText("Invalid DIB Compression Type: %d.", static_cast<int>(compression)));
    }
    if (compression == BI_RGB) return colours;
    const std::uint64_t masksEnd = kInfoHeaderSize + 3 * sizeof(DWORD);
    if (!Fits(r.nHeaderBytes, masksEnd)) return Checked<Colours>::Refused(ShortData(r.nHeaderBytes, masksEnd));
    const BYTE* masks = static_cast<const BYTE*>(r.pHeader) + kInfoHeaderSize;
    for (std::size_t c = 0; c < colours.fields.size(); ++c) {
        DWORD mask;
        std::memcpy(&mask, masks + c * sizeof(DWORD), sizeof mask);
        colours.fields[c] = imaging::MakeBitField(mask);
    }
    colours.bitFields = true;
    return colours;
}

Checked<Colours> ReadColours(const PngDibRequest& r, const Header& header) {
    if (r.nColorType == kPngColorTypePalette) return ReadPalette(r, header);
    if (r.nColorType == kPngColorTypeTruecolor) return ReadMasks(r, header);
    return Checked<Colours>::Refused(PngText("Invalid color type: %d", r.nColorType));
}

// Step 3: the dimensions, the pixel bytes the caller has, and palette
// indices within the table (PNG forbids indices beyond it; libpng would stop
// mid-file on some and let others through).
Checked<Layout> CheckSizes(const PngDibRequest& r, const Header& header, const Colours& colours) {
    const LONG width = header.info.biWidth;
    const LONG height = header.info.biHeight;
    Layout layout;
    layout.topDown = height < 0;
    layout.rows = layout.topDown ? -std::int64_t{height} : height;
    if (width <= 0 || layout.rows == 0 || width > kMaxDimension || layout.rows > kMaxDimension) {
        return Checked<Layout>::Refused(
            PngText("Invalid PNG image dimension.\n \t\t\twidth: %d\nHeight: %d", width, height));
    }
    layout.width = static_cast<std::uint32_t>(width);
    const int bits = header.Bits();
    layout.sourceRowBytes = DibRowBytes(bits, layout.width);
    const std::uint64_t sourceBytes = layout.sourceRowBytes * static_cast<std::uint64_t>(layout.rows);
    if (!r.pPixels || !Fits(r.nPixelBytes, sourceBytes)) {
        return Checked<Layout>::Refused(ShortData(r.pPixels ? r.nPixelBytes : 0, sourceBytes));
    }
    const int entries = colours.paletteEntries;
    if (entries > 0 && entries < (1 << bits)) {
        const int largest = MaxPaletteIndex(r.pPixels, layout.sourceRowBytes, layout.rows, layout.width, bits);
        if (largest >= entries) {
            return Checked<Layout>::Refused(
                PngText("Invalid DIB pixel index: %d\nfor a color table of %d entries.", largest, entries));
        }
    }
    return layout;
}

// Step 4: truecolour rows converted into a zero-filled buffer of our own
// (the padding at the end of each row is defined), palette rows as they
// are; then the row pointers, top of the picture first.
Checked<Rows> BuildRows(const PngDibRequest& r, const Header& header, const Colours& colours, const Layout& layout) {
    Rows rows;
    const BYTE* image = r.pPixels;
    std::uint64_t rowBytes = layout.sourceRowBytes;
    const auto count = static_cast<std::uint64_t>(layout.rows);
    if (r.nColorType == kPngColorTypeTruecolor) {
        rowBytes = DibRowBytes(24, layout.width);
        const std::uint64_t total = rowBytes * count;
        if (total > SIZE_MAX) return Checked<Rows>::Refused(kNoMemory);
        rows.converted.reset(static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(total), 1)));
        if (!rows.converted) return Checked<Rows>::Refused(kNoMemory);
        imaging::ConvertRows(r.pPixels, layout.sourceRowBytes, rows.converted.get(), rowBytes, count, layout.width,
                             header.Bits(), colours.bitFields ? colours.fields.data() : nullptr);
        image = rows.converted.get();
    }
    rows.pointers.reset(new (std::nothrow) const BYTE*[static_cast<std::size_t>(count)]);
    if (!rows.pointers) return Checked<Rows>::Refused(kNoMemory);
    for (std::int64_t i = 0; i < layout.rows; ++i) {
        const std::int64_t index = layout.topDown ? i : layout.rows - 1 - i;
        rows.pointers[i] = image + static_cast<std::uint64_t>(index) * rowBytes;
    }
    return rows;
}

// Step 5: libpng writes the file (and says itself why when it cannot).
BOOL WriteRows(const PngDibRequest& r, const Header& header, const Colours& colours, const Layout& layout,
               const Rows& rows) {
    PngImageRequest image;
    image.pszPath = r.pszPath;
    image.nWidth = header.info.biWidth;
    image.nHeight = static_cast<LONG>(layout.rows);
    image.nBitDepth = r.nColorType == kPngColorTypeTruecolor ? 8 : header.Bits();
    image.nColorType = r.nColorType;
    image.bInterlace = r.bInterlace;
    image.nPaletteEntries = colours.paletteEntries;
    image.pPalette = colours.paletteEntries > 0 ? colours.palette.data() : nullptr;
    image.bWriteTime = r.bWriteTime;
    image.pTransColor = r.pTransColor;
    image.ppRows = rows.pointers.get();
    return WritePngImage(image);
}

BOOL Refuse(const std::string& why) {
    PngMessage("%s", why.c_str());
    return FALSE;
}

}  // namespace

BOOL WriteDibAsPng(const PngDibRequest& r) {
    const Checked<Header> header = ReadHeader(r);
    if (!header) return Refuse(header.Why());
    const Checked<Colours> colours = ReadColours(r, *header);
    if (!colours) return Refuse(colours.Why());
    const Checked<Layout> layout = CheckSizes(r, *header, *colours);
    if (!layout) return Refuse(layout.Why());
    const Checked<Rows> rows = BuildRows(r, *header, *colours, *layout);
    if (!rows) return Refuse(rows.Why());
    // The buffers are freed on return, whatever libpng made of them.
    return WriteRows(r, *header, *colours, *layout, *rows);
}
