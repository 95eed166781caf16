/*
 * Turns a name given to the graph into a MediaLocation, which holds either an address for the
 * pipeline or a refusal with its reason. LocateMedium reads the scheme first: a file address is
 * decoded to a path, another readable scheme passes through unchanged, and the rest counts as a
 * path. Paths go through LocateFile, which makes them absolute and checks them with stat before it
 * builds the address. When refusal is set, uri stays empty.
 */
#include "platform/media/MediaLocation.h"

#include "platform/media/DShow.h"
#include "platform/media/GstSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform::media {

namespace {

bool IsSchemeStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeChar(char c) { return IsSchemeStart(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The scheme of "scheme://...", or empty.
std::string SchemeOf(std::string_view name) {
    const std::size_t colon = name.find("://");
    if (colon == std::string_view::npos || colon == 0 || !IsSchemeStart(name[0])) return {};
    for (std::size_t i = 1; i < colon; ++i)
        if (!IsSchemeChar(name[i])) return {};
    return std::string(name.substr(0, colon));
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string folder;
    if (char* cwd = getcwd(nullptr, 0)) {
        folder = cwd;
        free(cwd);
    }
    // A current folder of "/" already ends in the separator, so "a.mpg" becomes "/a.mpg" and not
    // "//a.mpg".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + path;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a regular file";
}

MediaLocation LocateFile(const std::string& path) {
    MediaLocation where;
    where.localPath = Absolute(path);
    struct stat info {};
    if (stat(where.localPath.c_str(), &info) != 0) {
        where.refusal = VFW_E_NOT_FOUND;
        where.why = std::string("cannot reach the file: ") + std::strerror(errno);
        return where;
    }
    if (!S_ISREG(info.st_mode)) {
        where.refusal = VFW_E_UNSUPPORTED_STREAM;
        where.why = std::string("it is ") + KindOf(info.st_mode) + ", not a file that can hold a medium";
        return where;
    }
    where.uri = FileUriFromPath(where.localPath);
    return where;
}

}  // namespace

std::string FileUriFromPath(const std::string& absolutePath) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : absolutePath) {
        // A plain char may be negative, and c >> 4 would then index before kHex. As unsigned
        // bytes, a space (0x20) becomes "%20" and 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '/';
        if (keep) {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0F];
        }
    }
    return uri;
}

MediaLocation LocateMedium(const std::string& name) {
    EnsureGstInitialised();  // the schemes come from the plug-in registry
    const std::string scheme = SchemeOf(name);
    // File addresses are taken out before the support test below, which could accept them and so
    // bypass the checks in LocateFile.
    if (!scheme.empty() && g_ascii_strcasecmp(scheme.c_str(), "file") == 0) {
        gchar* path = gst_uri_get_location(name.c_str());
        if (!path) {
            MediaLocation where;
            where.refusal = VFW_E_NOT_FOUND;
            where.why = "the file address names no file";
            return where;
        }
        const std::string local(path);
        g_free(path);
        return LocateFile(local);
    }
    if (!scheme.empty() && gst_uri_protocol_is_supported(GST_URI_SRC, scheme.c_str())) {
        MediaLocation where;
        where.uri = name;
        where.network = true;
        return where;
    }
    return LocateFile(name);
}

}  // namespace platform::media
