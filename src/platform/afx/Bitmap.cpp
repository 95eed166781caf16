/*
 * Keeps bitmaps and palettes behind opaque handles and converts bitmap pixels into DIB rows.
 * Handles are addresses of heap records listed in two live sets; the lookup functions check those
 * sets before a record is touched, and the wrapper classes own one handle at a time. GetDIBits
 * takes a bitmap's 32-bit pixels, picks a colour table for shallow depths and has WriteRow encode
 * each row. A caller normally calls it twice: first without a buffer to have the header completed,
 * then with a buffer of the size reported there.
 */
#include "platform/afx/Bitmap.h"

#include "platform/afx/BitmapImpl.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

namespace platform {
namespace {

// Handles given out; a handle outside the set names nothing (deleted, or
// never made), so a stale handle fails instead of touching freed memory.
std::set<BitmapData*>& LiveBitmaps() {
    static std::set<BitmapData*> live;
    return live;
}
std::set<PaletteData*>& LivePalettes() {
    static std::set<PaletteData*> live;
    return live;
}

}  // namespace

BitmapData* BitmapFromHandle(HBITMAP handle) {
    // The cast value is only compared with the set's members and is not dereferenced until it is
    // found there, so null or a foreign value is harmless.
    auto* data = reinterpret_cast<BitmapData*>(handle);
    return LiveBitmaps().count(data) ? data : nullptr;
}

PaletteData* PaletteFromHandle(HPALETTE handle) {
    auto* data = reinterpret_cast<PaletteData*>(handle);
    return LivePalettes().count(data) ? data : nullptr;
}

// The handle is the record's address, and whoever receives it must end it with DestroyBitmap.
// bitsPixel is a nominal depth and does not alter the stored image.
HBITMAP MakeBitmap(QImage image, int bitsPixel) {
    auto* data = new BitmapData{std::move(image), bitsPixel};
    LiveBitmaps().insert(data);
    return reinterpret_cast<HBITMAP>(data);
}

void DestroyBitmap(HBITMAP handle) {
    if (BitmapData* data = BitmapFromHandle(handle)) {
        // Leaves the set before the memory is freed, so that the set holds no dead pointer. Null
        // or an already destroyed handle fails the lookup above and does nothing.
        LiveBitmaps().erase(data);
        delete data;
    }
}

HPALETTE MakePalette(std::vector<PALETTEENTRY> entries) {
    auto* data = new PaletteData{std::move(entries)};
    LivePalettes().insert(data);
    return reinterpret_cast<HPALETTE>(data);
}

void DestroyPalette(HPALETTE handle) {
    if (PaletteData* data = PaletteFromHandle(handle)) {
        LivePalettes().erase(data);
        delete data;
    }
}

}  // namespace platform

using platform::BitmapData;
using platform::PaletteData;

// ---- bitmaps

CBitmap::~CBitmap() { CBitmap::DeleteObject(); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (m_hObject || width <= 0 || height <= 0) return FALSE;
    const int planes = dc ? dc->GetDeviceCaps(PLANES) : 1;
    // Total depth is bits per plane times planes, with a plane count of 0 or less taken as 1.
    // Without a context the depth is 32.
    const int bits = (dc ? dc->GetDeviceCaps(BITSPIXEL) : 32) * (planes > 0 ? planes : 1);
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return FALSE;  // too large for memory
    // QImage leaves new pixels uninitialised, so the promised black has to be painted.
    image.fill(Qt::black);
    m_hObject = platform::MakeBitmap(std::move(image), bits);
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* bm) const {
    const BitmapData* data = platform::BitmapFromHandle(m_hObject);
    if (!data || !bm) return 0;
    *bm = BITMAP{};
    bm->bmWidth = data->image.width();
    bm->bmHeight = data->image.height();
    bm->bmPlanes = 1;
    bm->bmBitsPixel = static_cast<WORD>(data->bitsPixel);
    // Rounds the row up to whole 16-bit units: 3 pixels of 24 bits are 72 bits, (72 + 15) / 16 = 5
    // units, 10 bytes. The product is formed in 64 bits so that a wide bitmap does not overflow
    // it.
    bm->bmWidthBytes = static_cast<LONG>((static_cast<long long>(bm->bmWidth) * data->bitsPixel + 15) / 16 * 2);
    return static_cast<int>(sizeof(BITMAP));
}

BOOL CBitmap::DeleteObject() {
    if (!m_hObject) return FALSE;
    // The member is cleared as the handle is taken, so a second call, or the destructor after an
    // explicit delete, finds nothing to do.
    platform::DestroyBitmap(std::exchange(m_hObject, nullptr));
    return TRUE;
}

// The handle stays in the live set, so GetDIBits still accepts it; the new holder must destroy it.
HBITMAP CBitmap::Detach() { return std::exchange(m_hObject, nullptr); }

// ---- palettes

namespace {

constexpr WORD kPaletteVersion = 0x300;

// The static colours every palette device keeps: the stock default palette.
constexpr std::array<PALETTEENTRY, 20> kStaticColors{{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

}  // namespace

CPalette::~CPalette() { CPalette::DeleteObject(); }

BOOL CPalette::CreatePalette(const LOGPALETTE* description) {
    if (m_hObject || !description || description->palVersion != kPaletteVersion || description->palNumEntries == 0)
        return FALSE;
    // Copies palNumEntries entries, reading past the declared array of one, so the caller must
    // really have allocated that many. The description may be freed afterwards.
    m_hObject = platform::MakePalette(
        {description->palPalEntry, description->palPalEntry + description->palNumEntries});
    return TRUE;
}

BOOL CPalette::DeleteObject() {
    if (!m_hObject) return FALSE;
    platform::DestroyPalette(std::exchange(m_hObject, nullptr));
    return TRUE;
}

CPalette* GetStockPalette() {
    // Made once and never destroyed: a stock object outlives every context.
    static CPalette* const stock = [] {
        auto* p = new CPalette;
        p->m_hObject = platform::MakePalette({kStaticColors.begin(), kStaticColors.end()});
        return p;
    }();
    return stock;
}

UINT GetSystemPaletteEntries(CDC*, UINT, UINT, PALETTEENTRY*) { return 0; }

// ---- device-independent pixels

namespace {

// The header as GetDIBits reads and writes it (the layout of
// BITMAPINFOHEADER; the product's own definition lives above this layer).
struct InfoHeader {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// GetDIBits copies the struct to and from caller memory as one block, so any padding would shift
// the fields.
static_assert(sizeof(InfoHeader) == 40);

constexpr DWORD kInfoHeaderBytes = 40;

bool CanGive(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, 16
// bytes.
std::uint64_t RowBytes(int bits, std::uint32_t width) { return (std::uint64_t{static_cast<unsigned>(bits)} * width + 31) / 32 * 4; }

// Colours for pixels of 8 bits or fewer: a palette the caller selected,
// else a fixed table that spreads the colour space evenly (black and white;
// the 16 standard colours; a 6x6x6 cube with 40 greys).
std::vector<PALETTEENTRY> ColorTable(const CDC* dc, int bits) {
    const std::size_t size = std::size_t{1} << bits;
    std::vector<PALETTEENTRY> table;
    // The stock palette is what a context holds when nobody chose one.
    const CPalette* selected = dc ? dc->GetSelectedPalette() : nullptr;
    // Treated as no choice, so that 8-bit output gets the full cube below instead of 20 colours
    // and black filler.
    if (selected == GetStockPalette()) selected = nullptr;
    if (const PaletteData* p = selected ? platform::PaletteFromHandle(selected->m_hObject) : nullptr) {
        table = p->entries;
    } else if (bits == 1) {
        table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    } else if (bits == 4) {
        // Takes the first and last eight static colours and skips 8 to 11, which lie outside the
        // standard sixteen.
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19}) table.push_back(kStaticColors[i]);
    } else {
        // Blue runs fastest, so a colour sits at 36r + 6g + b; pure red (5, 0, 0) is entry 180.
        // Steps of 51 reach exactly 255.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back({static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
        // Fills entries 216 to 255 with greys from 6 to 248; black and white are already in the
        // cube.
        for (int i = 1; i <= 40; ++i) {
            const auto v = static_cast<BYTE>(i * 255 / 41);
            table.push_back({v, v, v, 0});
        }
    }
    // A selected palette may have any length: 256 entries asked for at 4 bits are cut to 16, and a
    // short one is padded with black. The result matches the index range of the bit count.
    table.resize(size, PALETTEENTRY{0, 0, 0, 0});
    return table;
}

// Smallest squared RGB distance wins. The strict comparison keeps the lowest index on a tie, so
// black padding never displaces an earlier black.
int Nearest(const std::vector<PALETTEENTRY>& table, QRgb c) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const long dr = qRed(c) - table[i].peRed;
        const long dg = qGreen(c) - table[i].peGreen;
        const long db = qBlue(c) - table[i].peBlue;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The row at out must be zeroed beforehand, because palette indices are merged in with OR.
void WriteRow(const QRgb* source, int width, int bits, const std::vector<PALETTEENTRY>& table, BYTE* out) {
    switch (bits) {
    case 32:
        for (int x = 0; x < width; ++x) {
            out[4 * x] = static_cast<BYTE>(qBlue(source[x]));
            out[4 * x + 1] = static_cast<BYTE>(qGreen(source[x]));
            out[4 * x + 2] = static_cast<BYTE>(qRed(source[x]));
            out[4 * x + 3] = 0;
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x) {
            out[3 * x] = static_cast<BYTE>(qBlue(source[x]));
            out[3 * x + 1] = static_cast<BYTE>(qGreen(source[x]));
            out[3 * x + 2] = static_cast<BYTE>(qRed(source[x]));
        }
        break;
    case 16:
        for (int x = 0; x < width; ++x) {
            // Keeps the top five bits of each channel: (255, 128, 0) gives 31, 16 and 0, packed as
            // 0x7E00 and stored low byte first.
            const unsigned p = ((qRed(source[x]) >> 3) << 10) | ((qGreen(source[x]) >> 3) << 5) | (qBlue(source[x]) >> 3);
            out[2 * x] = static_cast<BYTE>(p & 0xFF);
            out[2 * x + 1] = static_cast<BYTE>(p >> 8);
        }
        break;
    default: {
        // Palette indices, most significant bits first within a byte.
        const int perByte = 8 / bits;
        for (int x = 0; x < width; ++x) {
            // At 4 bits the shifts are 4, then 0; at 1 bit they run from 7 down to 0.
            const int shift = 8 - bits * (1 + x % perByte);
            out[x / perByte] = static_cast<BYTE>(out[x / perByte] | (Nearest(table, source[x]) << shift));
        }
        break;
    }
    }
}

}  // namespace

int GetDIBits(CDC* dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, void* info, UINT) {
    const BitmapData* data = platform::BitmapFromHandle(bitmap);
    if (!data || !info) return 0;
    InfoHeader h;
    // Copied rather than cast, since info need not be aligned for the struct.
    std::memcpy(&h, info, sizeof h);
    const int width = data->image.width();
    const int height = data->image.height();
    if (h.biSize != kInfoHeaderBytes) return 0;

    if (h.biBitCount == 0) {
        // A caller who does not yet know the depth cannot have sized a buffer for it, so a query
        // with pixels is refused. The completed query then passes through the same checks as any
        // other header.
        if (bits) return 0;
        h = InfoHeader{};
        h.biSize = kInfoHeaderBytes;
        h.biWidth = width;
        h.biHeight = height;
        h.biBitCount = static_cast<WORD>(data->bitsPixel);
    }
    const bool topDown = h.biHeight < 0;
    // Widened before negation, because the lowest LONG has no positive counterpart in 32 bits.
    const long long rows = topDown ? -static_cast<long long>(h.biHeight) : h.biHeight;
    if (h.biWidth != width || rows != height || h.biCompression != 0 || !CanGive(h.biBitCount)) return 0;
    const std::uint64_t rowBytes = RowBytes(h.biBitCount, static_cast<std::uint32_t>(width));
    h.biPlanes = 1;
    h.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::uint64_t>(height));
    // Zero stands for a full table of 2 to the power of the bit count, which is the size
    // ColorTable returns.
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    // biHeight keeps its sign, so a top-down request stays top-down. From here on the caller's
    // header is changed even if no row gets written.
    std::memcpy(info, &h, sizeof h);
    if (!bits) return height;

    const std::vector<PALETTEENTRY> table = h.biBitCount <= 8 ? ColorTable(dc, h.biBitCount) : std::vector<PALETTEENTRY>{};
    auto* colors = static_cast<BYTE*>(info) + kInfoHeaderBytes;
    // DIB colours are stored blue first, unlike PALETTEENTRY. The table is empty above 8 bits, so
    // nothing is then written behind the header.
    for (std::size_t i = 0; i < table.size(); ++i) {
        colors[4 * i] = table[i].peBlue;
        colors[4 * i + 1] = table[i].peGreen;
        colors[4 * i + 2] = table[i].peRed;
        colors[4 * i + 3] = 0;
    }

    // WriteRow reads each scan line as 32-bit QRgb values, so any other format has to be converted
    // first.
    const QImage image = data->image.format() == QImage::Format_RGB32 ? data->image
                                                                       : data->image.convertToFormat(QImage::Format_RGB32);
    const UINT first = start;
    // Clips the range to the bitmap: of 100 rows, start 90 with 20 lines ends at 100 and yields
    // 10. The second test catches a sum that wraps round, such as 1 + 0xFFFFFFFF = 0.
    const UINT end = start + lines > static_cast<UINT>(height) || start + lines < start ? static_cast<UINT>(height)
                                                                                        : start + lines;
    if (first >= end) return 0;
    auto* out = static_cast<BYTE*>(bits);
    for (UINT line = first; line < end; ++line) {
        // Scan line 0 is the bottom row of a bottom-up DIB, the top of a top-down one.
        const int y = topDown ? static_cast<int>(line) : height - 1 - static_cast<int>(line);
        // Placed relative to the first requested line, so the buffer needs room only for the rows
        // asked for.
        BYTE* row = out + (line - first) * rowBytes;
        // Clears the padding bytes and gives WriteRow the zeroed row it relies on.
        std::memset(row, 0, rowBytes);
        WriteRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, h.biBitCount, table, row);
    }
    return static_cast<int>(end - first);
}
