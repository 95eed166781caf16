#include "playlist/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

std::string RandomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 35);
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[digit(device)]);
    return suffix;
}

std::string SystemReason(int error) { return std::strerror(error); }

// Creates a new file beside target that did not exist before ("x": never
// follows or reuses a file someone else put there).
std::FILE* CreateTemporaryBeside(const fs::path& target, fs::path& temp, int& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = target;
        temp += ".tmp-" + RandomSuffix();
        if (std::FILE* file = std::fopen(temp.c_str(), "wbx")) return file;
        error = errno;
        if (error != EEXIST) return nullptr;
    }
    return nullptr;
}

// Writes over the file itself: for a file the user may write in a folder the
// user may not (no temporary file can be made there). The bytes are on the
// disk when this succeeds; a failure part way leaves the file damaged, which
// is why this is only the fallback.
std::optional<std::string> WriteInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return "it cannot be opened for writing: " + SystemReason(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            return "it could not be written in place: " + SystemReason(error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return "it could not be written in place: " + SystemReason(error);
    }
    if (::close(fd) != 0) return "it could not be written in place: " + SystemReason(errno);
    return std::nullopt;
}

bool FolderRefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const fs::path target(path);
    fs::path temp;
    int error = 0;
    std::FILE* file = CreateTemporaryBeside(target, temp, error);
    if (!file) {
        std::error_code ec;
        if (FolderRefusesNewFiles(error) && fs::is_regular_file(fs::symlink_status(target, ec)) &&
            ::access(path.c_str(), W_OK) == 0) {
            return WriteInPlace(path, bytes);
        }
        return "no temporary file could be made beside it: " + SystemReason(error);
    }

    // On the disk before it takes the name: after a crash the name holds the
    // old bytes or the new ones, never an empty file.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!closed && written) error = errno;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(temp, ec);
        return "the temporary file could not be written: " + SystemReason(error);
    }

    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
    // A permission that cannot be copied is no reason to lose the data.
    ec.clear();
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return "the temporary file could not replace it: " + ec.message();
    }
    return std::nullopt;
}

namespace {

FileContent ReadOpened(std::fstream& file) {
    FileContent content;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || !file) {
        content.error = "its size cannot be read";
        return content;
    }
    content.bytes.resize(static_cast<std::size_t>(size));
    file.read(content.bytes.data(), size);
    if (file.gcount() != size) {
        content.error = "it could not be read to the end";
        content.bytes.clear();
    }
    return content;
}

}  // namespace

FileContent ReadWritableFile(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return {{}, "it cannot be opened for reading and writing: " + SystemReason(errno)};
    return ReadOpened(file);
}

FileContent ReadWholeFile(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::binary);
    if (!file) return {{}, "it cannot be opened for reading: " + SystemReason(errno)};
    return ReadOpened(file);
}
