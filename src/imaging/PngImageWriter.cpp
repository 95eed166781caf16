// WritePngImage and PngMessage: the libpng stage of the writer.
//
// The PNG is written to a temporary file in the target folder and renamed
// over the target only when it is complete (the project's rule for user
// data), so a failure never leaves a truncated file behind.
#include "imaging/PngWriter.h"

#include "platform/afx/MessageBox.h"
#include "platform/sys/Events.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>

static_assert(sizeof(PngColor16) == sizeof(png_color_16));
static_assert(offsetof(PngColor16, index) == offsetof(png_color_16, index));
static_assert(offsetof(PngColor16, red) == offsetof(png_color_16, red));
static_assert(offsetof(PngColor16, green) == offsetof(png_color_16, green));
static_assert(offsetof(PngColor16, blue) == offsetof(png_color_16, blue));
static_assert(offsetof(PngColor16, gray) == offsetof(png_color_16, gray));
static_assert(sizeof(PngPaletteEntry) == sizeof(png_color));

namespace {

std::string FormatText(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    return text;
}

}  // namespace

std::string PngText(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    return text;
}

void PngMessage(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    MessageBoxA(nullptr, text.c_str(), kPngMessageCaption, MB_OK | MB_ICONERROR);
}

namespace {

constexpr int kPngCompressionLevel = 1;
constexpr int kPngCompressionStrategy = Z_RLE;
constexpr int kPngRowFilters = PNG_FILTER_SUB;

// A file that becomes visible under its final name only when committed.
// Until then it lives as "<path>.<random>.part" in the same folder (so the
// final rename stays within one file system); the destructor removes it.
class StagedFile {
public:
    explicit StagedFile(std::string target) : target_(std::move(target)) {}
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Discard(); }

    // Creates the temporary file; false when the folder cannot be written.
    // The writer runs on the user-interface thread only, so one
    // generator for the names will do.
    bool Open() {
        static std::minstd_rand generator{std::random_device{}()};
        for (int attempt = 0; attempt < 64; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".%08lx.part",
                          static_cast<unsigned long>(generator() & 0xFFFFFFFFu));
            temp_ = target_ + suffix;
            errno = 0;
            // "x": never open a file that already exists (another writer's).
            file_ = std::fopen(temp_.c_str(), "wbx");
            if (file_) return true;
            if (errno != EEXIST) break;
        }
        temp_.clear();
        return false;
    }

    std::FILE* File() const { return file_; }

    // Flushes, closes and renames over the target; false on any failure (the
    // temporary file is then removed). A file replaced keeps its mode.
    bool Commit() {
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        struct stat old {};
        if (ok && ::stat(target_.c_str(), &old) == 0) ok = ::fchmod(::fileno(file_), old.st_mode & 07777) == 0;
        ok = ok && ::fsync(::fileno(file_)) == 0;
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        ok = ok && std::rename(temp_.c_str(), target_.c_str()) == 0;
        if (ok) temp_.clear();
        return ok;
    }

    void Discard() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        if (!temp_.empty()) std::remove(temp_.c_str());
        temp_.clear();
    }

private:
    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
};

// libpng's structures; they outlive the frame that arms the error return.
struct PngStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngStructs() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// Steps 5 to 13 up to png_write_end. Returns false when libpng reported an
// error. libpng leaves through longjmp back into this frame: its locals are
// all trivially destructible, and none that is read after the jump is
// changed after setjmp (the structures live in the caller's frame).
bool EncodePng(const PngStructs& structs, std::FILE* file, const PngImageRequest& r) {
    png_structp png = structs.png;
    png_infop info = structs.info;
    if (setjmp(png_jmpbuf(png))) return false;

    png_init_io(png, file);
    // The control sheet writes a video frame at every opening. Fast
    // compression of the left-neighbour differences keeps a 720p frame near
    // the size libpng's slow defaults reach, in a small part of their time.
    png_set_compression_level(png, kPngCompressionLevel);
    png_set_compression_strategy(png, kPngCompressionStrategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kPngRowFilters);
    png_set_IHDR(png, info, static_cast<png_uint_32>(r.nWidth), static_cast<png_uint_32>(r.nHeight),
                 r.nBitDepth, r.nColorType, r.bInterlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);

    if (r.nPaletteEntries > 0 && r.nColorType != PNG_COLOR_TYPE_GRAY &&
        r.nColorType != PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(r.pPalette), r.nPaletteEntries);
    }

    if (r.bWriteTime) {
        const std::time_t now = std::time(nullptr);
        png_time stamp{};
        if (const std::tm* utc = std::gmtime(&now)) {
            png_convert_from_struct_tm(&stamp, utc);
            png_set_tIME(png, info, &stamp);
        }
    }

    if (r.pTransColor) {
        const PngColor16& t = *r.pTransColor;
        if (r.nColorType == PNG_COLOR_TYPE_PALETTE) {
            // A colour with no alpha table would declare a one-byte
            // palette tRNS chunk and carry no data. Instead every
            // palette entry equal to the colour becomes fully transparent;
            // when none is, there is no transparency chunk.
            std::array<png_byte, 256> alpha;
            int count = 0;
            for (int i = 0; i < r.nPaletteEntries && i < 256; ++i) {
                const PngPaletteEntry& e = r.pPalette[i];
                const bool match = e.red == t.red && e.green == t.green && e.blue == t.blue;
                alpha[i] = match ? 0 : 255;
                if (match) count = i + 1;
            }
            if (count > 0) png_set_tRNS(png, info, alpha.data(), count, nullptr);
        } else {
            png_color_16 color{t.index, t.red, t.green, t.blue, t.gray};
            png_set_tRNS(png, info, nullptr, 0, &color);
        }
    }

    png_write_info(png, info);

    const int passes = r.bInterlace ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (LONG y = 0; y < r.nHeight; ++y) png_write_row(png, r.ppRows[y]);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

BOOL WritePngImage(const PngImageRequest& r) {
    if (r.nWidth <= 0 || r.nHeight <= 0) {
        PngMessage("Invalid PNG image dimension.\n \t\t\twidth: %d\nHeight: %d", r.nWidth, r.nHeight);
        return FALSE;
    }

    const char* path = r.pszPath ? r.pszPath : "";
    StagedFile staged(path);
    // A file the user may not write stays as it is, though the folder would
    // let a new file take its name.
    const bool locked = ::access(path, F_OK) == 0 && ::access(path, W_OK) != 0;
    if (locked || !staged.Open()) {
        PngMessage("Couldn't create png file %s.", path);
        return FALSE;
    }

    PngStructs structs;
    structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!structs.png) {
        staged.Discard();
        PngMessage("Pnglib couldn't create a write structure");
        return FALSE;
    }
    structs.info = png_create_info_struct(structs.png);
    if (!structs.info) {
        staged.Discard();
        png_destroy_write_struct(&structs.png, nullptr);
        PngMessage("Pnglib couldn't create an info structure.");
        return FALSE;
    }

    if (!EncodePng(structs, staged.File(), r)) {
        staged.Discard();
        png_destroy_write_struct(&structs.png, &structs.info);
        PngMessage("Pnglib error [from setjmp()].");
        return FALSE;
    }
    png_destroy_write_struct(&structs.png, &structs.info);

    if (!staged.Commit()) {
        // The data could not be flushed to the disk or put under its name.
        PngMessage("Couldn't create png file %s.", path);
        return FALSE;
    }
    platform::PostEvent("saved", path);
    return TRUE;
}
