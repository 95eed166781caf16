#include "platform/sys/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace {
platform::ShellOpenHandler& Handler() {
    static platform::ShellOpenHandler handler;
    return handler;
}
// The success and failure values the product's callers compare with 32.
constexpr std::intptr_t kOpened = 42;
constexpr std::intptr_t kFileNotFound = 2;
}  // namespace

namespace platform {
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}
}  // namespace platform

std::intptr_t ShellExecuteA(HWND, const char*, const char* file, const char*, const char*, int) {
    const std::string target = file ? file : "";
    if (target.empty()) return kFileNotFound;
    if (Handler()) return Handler()(target) ? kOpened : kFileNotFound;
    const QString text = QString::fromStdString(target);
    // A path that exists is a file to show; anything else is an address.
    const QUrl url = QFileInfo::exists(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath())
                                             : QUrl::fromUserInput(text);
    return QDesktopServices::openUrl(url) ? kOpened : kFileNotFound;
}
