/*
 * Decodes PNG files with libpng for tests, either as stored or expanded to RGBA. Each of the two
 * entry points opens the file, builds a Reader that owns the libpng structures, and runs one
 * decoding function with its own jump target. libpng reports through callbacks into the Reader's
 * Context; an error then jumps back and the decoder returns false, while a warning is recorded and
 * reading goes on. The pixel accessors afterwards work on the stored rows alone, without libpng.
 */
#include "PngReadBack.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace imaging_test {

namespace {

struct Context {
    std::string error;
    std::vector<std::string> warnings;
};

// libpng requires that an error handler does not return. The message is saved before the jump,
// because the jump lands in the decoder's setjmp and skips everything in between, destructors
// included.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    static_cast<Context*>(png_get_error_ptr(png))->error = message ? message : "";
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
    static_cast<Context*>(png_get_error_ptr(png))->warnings.emplace_back(message ? message : "");
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Everything the jump target may touch lives outside the frame with setjmp.
struct Reader {
    // libpng holds the address of this member from the constructor on, so a Reader must stay where
    // it was built. A copy would also destroy the same libpng structures twice.
    Context context;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    std::vector<png_bytep> rowPointers;

    Reader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
        if (png) endInfo = png_create_info_struct(png);
    }
    // libpng skips null pointers here, so a Reader whose construction stopped halfway can still be
    // destroyed.
    ~Reader() { png_destroy_read_struct(&png, &info, &endInfo); }
};

bool ReadStored(Reader& r, std::FILE* file, PngReadBack& out) {
    // setjmp returns 0 when called directly and 1 when OnError jumps back. It must run in this
    // frame, before the first libpng call that can fail. After a jump, out may be only partly
    // filled.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, file);
    png_read_info(r.png, r.info);
    out.width = png_get_image_width(r.png, r.info);
    out.height = png_get_image_height(r.png, r.info);
    out.bitDepth = png_get_bit_depth(r.png, r.info);
    out.colorType = png_get_color_type(r.png, r.info);
    out.interlace = png_get_interlace_type(r.png, r.info);

    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(r.png, r.info, &palette, &entries) & PNG_INFO_PLTE) {
        // The entries belong to the info structure and vanish with the Reader, so they are copied.
        out.palette.assign(palette, palette + entries);
    }
    png_bytep alpha = nullptr;
    int transCount = 0;
    png_color_16p color = nullptr;
    if (png_get_tRNS(r.png, r.info, &alpha, &transCount, &color) & PNG_INFO_tRNS) {
        out.hasTrns = true;
        // tRNS has two forms: a list of alpha values for palette entries, or a single transparent
        // colour for the other types. The list may be shorter than the palette; the remaining
        // entries are opaque.
        if (out.colorType == PNG_COLOR_TYPE_PALETTE && alpha) out.transAlpha.assign(alpha, alpha + transCount);
        if (out.colorType != PNG_COLOR_TYPE_PALETTE && color) out.transColor = *color;
    }

    // This makes png_read_image run all the Adam7 passes. It has to precede png_read_update_info,
    // which fixes the row size used below.
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
    out.rows.assign(out.height, std::vector<png_byte>(rowBytes));
    r.rowPointers.clear();
    // The pointers are taken only after all rows have their final size; resizing a row later would
    // leave libpng writing to freed memory.
    for (auto& row : out.rows) r.rowPointers.push_back(row.data());
    png_read_image(r.png, r.rowPointers.data());
    png_read_end(r.png, r.endInfo);

    png_timep time = nullptr;
    // A tIME chunk may stand before or after the image data. Later chunks land in endInfo, so both
    // structures are asked.
    if ((png_get_tIME(r.png, r.info, &time) & PNG_INFO_tIME) ||
        (png_get_tIME(r.png, r.endInfo, &time) & PNG_INFO_tIME)) {
        out.hasTime = true;
        out.time = *time;
    }
    return true;
}

bool ReadExpanded(Reader& r, std::FILE* file, std::vector<std::vector<png_byte>>& rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, file);
    png_read_info(r.png, r.info);
    png_set_expand(r.png);  // palette to RGB, tRNS to alpha
    // Images without transparency get a fourth byte of 255, so opaque and transparent files both
    // give four bytes a pixel.
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
    rows.assign(png_get_image_height(r.png, r.info), std::vector<png_byte>(rowBytes));
    r.rowPointers.clear();
    for (auto& row : rows) r.rowPointers.push_back(row.data());
    png_read_image(r.png, r.rowPointers.data());
    png_read_end(r.png, r.endInfo);
    return true;
}

}  // namespace

// For x = 5 at depth 2 the pixel starts at bit 10, which is bit 2 of byte 1. The shift is 8 - 2 -
// 2 = 4 and the mask is 3. Coordinates outside the image throw through at(), except for unused
// bits in the last byte of a row.
int PngReadBack::Index(std::uint32_t x, std::uint32_t y) const {
    const auto& row = rows.at(y);
    const std::uint32_t bit = x * static_cast<std::uint32_t>(bitDepth);
    const int byte = row.at(bit / 8);
    const int shift = 8 - bitDepth - static_cast<int>(bit % 8);  // most significant bits first
    return (byte >> shift) & ((1 << bitDepth) - 1);
}

std::array<int, 3> PngReadBack::Rgb(std::uint32_t x, std::uint32_t y) const {
    const auto& row = rows.at(y);
    return {row.at(3 * x), row.at(3 * x + 1), row.at(3 * x + 2)};
}

PngReadBack ReadPng(const std::string& path) {
    PngReadBack out;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        out.error = "cannot open " + path;
        return out;
    }
    Reader reader;
    if (!reader.endInfo) {
        out.error = "libpng structures";
        return out;
    }
    out.ok = ReadStored(reader, file.get(), out);
    // The error is copied on success too, when it is empty.
    out.error = reader.context.error;
    out.warnings = reader.context.warnings;
    return out;
}

std::vector<std::vector<png_byte>> ReadPngAsRgba(const std::string& path) {
    std::vector<std::vector<png_byte>> rows;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    Reader reader;
    if (!file || !reader.endInfo) return {};
    // A warning counts as failure here, because the returned rows leave no room to report it.
    if (!ReadExpanded(reader, file.get(), rows) || !reader.context.warnings.empty()) return {};
    return rows;
}

}  // namespace imaging_test
