// Qt decodes file names as UTF-8 and replaces the bytes that are not, so a
// QString may no longer name the file it came from. The product names files
// by their bytes.
#pragma once

#include <QUrl>

#include <string>

namespace platform {

// A dropped or handed-over URL: a local file as the bytes its escapes stand
// for (a name that is not UTF-8 arrives escaped), anything else as the
// address it is.
std::string NativeFromUrl(const QUrl& url);

// The file URL of a name given as bytes: an absolute name as it stands, a
// relative one from the current folder; bytes that are not UTF-8 are
// escaped, so the URL names the same file.
QUrl UrlFromNative(const std::string& name);

}  // namespace platform
