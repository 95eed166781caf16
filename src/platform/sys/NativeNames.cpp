#include "platform/sys/NativeNames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace platform {

std::string NativeFromUrl(const QUrl& url) {
    if (!url.isLocalFile()) return url.toString().toStdString();
    // A file on another host keeps Qt's own form (//host/path).
    if (!url.host().isEmpty()) return QFile::encodeName(url.toLocalFile()).toStdString();
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

QUrl UrlFromNative(const std::string& name) {
    QByteArray path(name.data(), static_cast<qsizetype>(name.size()));
    if (!path.startsWith('/')) {
        QByteArray base = QFile::encodeName(QDir::currentPath());
        if (!base.endsWith('/')) base += '/';
        path.prepend(base);
    }
    // Everything but the unreserved characters and the separators is
    // escaped, byte by byte, whatever encoding the name is in.
    return QUrl(QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/")), QUrl::StrictMode);
}

}  // namespace platform
