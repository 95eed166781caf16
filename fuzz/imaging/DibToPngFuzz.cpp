// Fuzz target: WriteDibAsPng fed with arbitrary DIB bytes.
//
// Input: one byte of request options, then a packed DIB (header, colour
// table or masks, pixels; the pixels start where the packed-DIB word-count rule
// puts them). The writer is told both buffer sizes. Checked on every input:
// a success leaves a PNG that libpng reads back without error or warning,
// with the header's dimensions and no index beyond its palette, and shows
// no message; a refusal shows exactly one message and leaves no file; the
// DIB is never changed.
#include "imaging/Dib.h"
#include "imaging/PngWriter.h"
#include "platform/afx/MessageBox.h"

#include "PngReadBack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct FuzzState {
    std::filesystem::path dir;
    std::string path;
    int messages = 0;
    std::string lastMessage;
    bool verbose = std::getenv("POMREL_FUZZ_VERBOSE") != nullptr;  // one line per input
    std::optional<platform::ScopedSeams> seams;  // counts the writer's messages

    FuzzState() {
        std::random_device random;
        dir = std::filesystem::temp_directory_path() / ("pomrel-fuzz-png-" + std::to_string(random()));
        std::filesystem::create_directories(dir);
        path = (dir / "out.png").string();
        seams.emplace(platform::Seams{.messageBox = [this](const platform::MessageBoxRequest& request) {
            ++messages;
            lastMessage = request.text;
            return IDOK;
        }});
    }
    ~FuzzState() {
        seams.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    FuzzState(const FuzzState&) = delete;
    FuzzState& operator=(const FuzzState&) = delete;
};

FuzzState& State() {
    static FuzzState state;
    return state;
}

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz_dib_to_png: %s %s\n", what, detail.c_str());
    std::abort();
}

bool FolderEmpty(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::directory_iterator(dir, ec) == std::filesystem::directory_iterator();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;  // options and at least one DIB byte (0 bytes would mean unknown)
    FuzzState& state = State();
    const std::uint8_t options = data[0];
    // The DIB in a block of exactly its size, so any read past it is caught.
    const std::vector<BYTE> original(data + 1, data + size);
    std::vector<BYTE> dib = original;

    BITMAPINFOHEADER header{};
    std::memcpy(&header, dib.data(), std::min(dib.size(), sizeof header));
    const std::uint64_t pixelOffset = std::min<std::uint64_t>(DibPixelOffset(header), dib.size());

    int colorType;
    switch (options & 3) {
    case 0: colorType = header.biBitCount <= 8 ? kPngColorTypePalette : kPngColorTypeTruecolor; break;
    case 1: colorType = kPngColorTypeTruecolor; break;
    case 2: colorType = kPngColorTypePalette; break;
    default: colorType = options >> 5; break;
    }
    const PngColor16 white{0, 255, 255, 255, 0};

    PngDibRequest request;
    request.pszPath = state.path.c_str();
    request.pHeader = dib.data();
    request.nHeaderBytes = dib.size();
    // No pixel bytes at all: a null pointer (a size of 0 would mean unknown).
    request.pPixels = pixelOffset < dib.size() ? dib.data() + pixelOffset : nullptr;
    request.nPixelBytes = static_cast<std::size_t>(dib.size() - pixelOffset);
    request.nColorType = colorType;
    request.bInterlace = (options & 4) ? TRUE : FALSE;
    request.bWriteTime = (options & 8) ? TRUE : FALSE;
    request.pTransColor = (options & 16) ? &white : nullptr;

    state.messages = 0;
    const BOOL written = WriteDibAsPng(request);

    if (state.verbose) {
        std::fprintf(stderr, "%s\n", written ? "written" : ("refused: " + state.lastMessage).c_str());
    }
    if (dib != original) Fail("the DIB was changed");
    if (written) {
        if (state.messages != 0) Fail("success with a message");
        const imaging_test::PngReadBack png = imaging_test::ReadPng(state.path);
        if (!png.ok) Fail("written file does not read back:", png.error);
        if (!png.warnings.empty()) Fail("libpng warning on read-back:", png.warnings.front());
        const std::int64_t rows = header.biHeight < 0 ? -std::int64_t{header.biHeight} : header.biHeight;
        if (png.width != static_cast<std::uint32_t>(header.biWidth) || png.height != rows) Fail("wrong dimensions");
        if (png.colorType != colorType) Fail("wrong colour type");
        // PNG forbids indices beyond the palette; libpng lets some through.
        if (png.colorType == kPngColorTypePalette) {
            for (std::uint32_t y = 0; y < png.height; ++y) {
                for (std::uint32_t x = 0; x < png.width; ++x) {
                    if (png.Index(x, y) >= static_cast<int>(png.palette.size())) Fail("index beyond the palette");
                }
            }
        }
        std::filesystem::remove(state.path);
    } else if (state.messages != 1) {
        Fail("refusal without exactly one message", std::to_string(state.messages));
    } else if (state.lastMessage.rfind("Couldn't create png file", 0) == 0) {
        Fail("the fuzz folder could not be written:", state.lastMessage);
    }
    if (!FolderEmpty(state.dir)) Fail("a file was left behind");
    return 0;
}
