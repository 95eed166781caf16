#include "platform/rm/XFile.h"

#include "platform/rm/XFileLexer.h"
#include "platform/rm/XFileReader.h"
#include "platform/sys/Log.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform::xfile {

namespace {

// Geometry files of a few million faces stay well below this; a larger file
// is far more likely a mistake than a mesh, and would take gigabytes as records.
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;
constexpr std::size_t kHeaderBytes = 16;

// Header bytes as text for a message, with anything unprintable masked.
std::string Printable(std::string_view bytes) {
    std::string text(bytes);
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < ' ' || u >= 0x7f) c = '?';
    }
    return "'" + text + "'";
}

// "xof " version(4) format(4) float size(4), e.g. "xof 0303txt 0032".
bool CheckHeader(std::string_view bytes, Error& error) {
    error.line = 1;
    if (bytes.size() < kHeaderBytes || bytes.substr(0, 4) != "xof ") {
        error.message = "not a .x file: it does not start with the header \"xof \"";
        return false;
    }
    const std::string_view version = bytes.substr(4, 4);
    const std::string_view format = bytes.substr(8, 4);
    const std::string_view floatSize = bytes.substr(12, 4);
    if (version != "0302" && version != "0303") {
        error.message = "unsupported .x version " + Printable(version) + "; versions 0302 and 0303 are read";
        return false;
    }
    if (format == "bin ") {
        error.message = "binary .x files are not supported; only the text form is read";
        return false;
    }
    if (format == "tzip" || format == "bzip") {
        error.message = "compressed .x files are not supported; only the uncompressed text form is read";
        return false;
    }
    if (format != "txt ") {
        error.message = "unknown .x format " + Printable(format) + "; only the text form \"txt \" is read";
        return false;
    }
    if (floatSize != "0032" && floatSize != "0064") {
        error.message = "unsupported float size " + Printable(floatSize) + " in the .x header; 0032 and 0064 are read";
        return false;
    }
    error.line = 0;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, Error& error) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error.message = "cannot open '" + path + "': no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error.message = "cannot open '" + path + "': not a file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error.message = "cannot open '" + path + "': " + ec.message();
        return false;
    }
    if (size > kMaxFileBytes) {
        error.message = "'" + path + "' is " + std::to_string(size >> 20) + " MB; geometry files are read up to " +
                        std::to_string(kMaxFileBytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error.message = "cannot open '" + path + "': " + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        error.message = "cannot read '" + path + "': the file changed or could not be read to its end";
        return false;
    }
    return true;
}

}  // namespace

bool Parse(std::string_view bytes, const std::string& baseFolder, Document& out, Error& error) {
    out = Document{};
    error = Error{};
    if (!CheckHeader(bytes, error)) return false;
    Document document;
    Reader reader(bytes.substr(kHeaderBytes), baseFolder, error);
    if (!reader.ReadDocument(document)) return false;
    out = std::move(document);
    return true;
}

bool ParseFile(const std::string& path, Document& out, Error& error) {
    out = Document{};
    error = Error{};
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) {
        LOG_WARNING("xfile", "%s", error.message.c_str());
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!Parse(bytes, folder, out, error)) {
        LOG_WARNING("xfile", "%s:%zu: %s", path.c_str(), error.line, error.message.c_str());
        return false;
    }
    LOG_DEBUG("xfile", "read %s: %zu top-level objects", path.c_str(), out.objects.size());
    return true;
}

}  // namespace platform::xfile
