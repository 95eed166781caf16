/*
 * Turns a `.x` file or a byte buffer into a Document, or into an Error and an empty Document.
 * ParseFile loads the file into memory, takes its folder as the base for texture names and passes
 * the bytes to Parse. Parse checks the fixed header and lets a Reader handle the rest. Failures to
 * load carry no line number, while failures in the content do, and ParseFile logs the two
 * differently.
 */
#include "platform/rm/XFile.h"

#include "platform/rm/XFileLexer.h"
#include "platform/rm/XFileReader.h"
#include "platform/sys/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace platform::xfile {

namespace {

// Geometry files of a few million faces stay well below this; a larger file
// is far more likely a mistake than a mesh, and would take gigabytes as records.
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;
// Four fields of four characters each.
constexpr std::size_t kHeaderBytes = 16;

// Header bytes as text for a message, with anything unprintable masked.
std::string Printable(std::string_view bytes) {
    std::string text(bytes);
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x7f up are masked as well, so the result is plain ASCII.
        if (u < ' ' || u >= 0x7f) c = '?';
    }
    return "'" + text + "'";
}

// "xof " version(4) format(4) float size(4), e.g. "xof 0303txt 0032".
bool CheckHeader(std::string_view bytes, Error& error) {
    // Every failure below concerns the first line, so the number is set once here and reset to 0
    // on success.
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

// The error code comes in as an argument, so building the message cannot disturb errno before it
// is read.
std::string CannotOpen(const std::string& path, int code) {
    return "cannot open '" + path + "': " + (code == ENOENT ? std::string("no such file") : std::strerror(code));
}

// The whole file in one buffer, read (not mapped: a file cut short while
// mapped would kill the program) without first zeroing the buffer.
bool ReadWholeFile(const std::string& path, std::unique_ptr<char[]>& bytes, std::size_t& size, Error& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error.message = CannotOpen(path, errno);
        return false;
    }
    // Closes the descriptor on every way out of the function, including the early error returns.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        error.message = CannotOpen(path, errno);
        return false;
    }
    // Opening a folder for reading can succeed, so the kind of file has to be tested separately.
    // The size reported for anything but a regular file would also be no guide to how much to
    // read.
    if (!S_ISREG(info.st_mode)) {
        error.message = "cannot open '" + path + "': not a file";
        return false;
    }
    // The size is checked before the buffer is allocated; a file of exactly 268435456 bytes still
    // passes.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
        const std::string bound = std::to_string(kMaxFileBytes >> 20) + " MB";
        error.message = "'" + path + "' is larger than " + bound + "; geometry files are read up to " + bound;
        return false;
    }
    size = static_cast<std::size_t>(info.st_size);
    bytes = std::make_unique_for_overwrite<char[]>(size);
    // One read may return fewer bytes than asked for, so the loop goes on from where the last one
    // stopped. An interrupted read is repeated, and a zero result before the expected size means
    // the file shrank. An empty file skips the loop and is refused later by CheckHeader.
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = read(fd, bytes.get() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error.message = "cannot read '" + path + "': " +
                            (n == 0 ? std::string("the file became shorter while it was read") : std::strerror(errno));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool Parse(std::string_view bytes, const std::string& baseFolder, Document& out, Error& error) {
    out = Document{};
    error = Error{};
    if (!CheckHeader(bytes, error)) return false;
    // The records are built in a local document and moved out only on success, so a caller never
    // sees a half-read one.
    Document document;
    // CheckHeader has made sure that at least 16 bytes are present, so cutting off the header
    // stays within the buffer.
    Reader reader(bytes.substr(kHeaderBytes), baseFolder, error);
    if (!reader.ReadDocument(document)) return false;
    out = std::move(document);
    return true;
}

bool ParseFile(const std::string& path, Document& out, Error& error) {
    out = Document{};
    error = Error{};
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    if (!ReadWholeFile(path, bytes, size, error)) {
        LOG_WARNING("xfile", "%s", error.message.c_str());
        return false;
    }
    // "models/cube.x" gives "models"; a bare "cube.x" gives an empty folder, and texture names
    // then stay relative to the working directory.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The parser works on a view of the buffer, so bytes has to live until Parse returns; the
    // records own their strings and outlast it.
    if (!Parse(std::string_view(bytes.get(), size), folder, out, error)) {
        LOG_WARNING("xfile", "%s:%zu: %s", path.c_str(), error.line, error.message.c_str());
        return false;
    }
    LOG_DEBUG("xfile", "read %s: %zu top-level objects", path.c_str(), out.objects.size());
    return true;
}

}  // namespace platform::xfile
