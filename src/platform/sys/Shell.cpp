#include "platform/sys/Shell.h"

#include "platform/sys/Seams.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace {
// The success and failure values the product's callers compare with 32.
constexpr std::intptr_t kOpened = 42;
constexpr std::intptr_t kFileNotFound = 2;
}  // namespace

std::intptr_t ShellExecuteA(HWND, const char*, const char* file, const char*, const char*, int) {
    const std::string target = file ? file : "";
    if (target.empty()) return kFileNotFound;
    // A test answers instead of the desktop.
    if (const platform::ShellOpenHandler answer = platform::CurrentSeams().shellOpen) {
        return answer(target) ? kOpened : kFileNotFound;
    }
    const QString text = QString::fromStdString(target);
    // A path that exists is a file to show; anything else is an address.
    const QUrl url = QFileInfo::exists(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath())
                                             : QUrl::fromUserInput(text);
    return QDesktopServices::openUrl(url) ? kOpened : kFileNotFound;
}
