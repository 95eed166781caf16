#include "platform/afx/NativeNames.h"

#include <QByteArray>
#include <QFile>

namespace platform {

std::string NativeFromUrl(const QUrl& url) {
    if (!url.isLocalFile()) return url.toString().toStdString();
    // A file on another host keeps Qt's own form (//host/path).
    if (!url.host().isEmpty()) return QFile::encodeName(url.toLocalFile()).toStdString();
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace platform
