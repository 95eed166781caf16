// The desktop's opener is run as a program of its own, so that its answer
// is known: the toolkit's own way of opening an address reports success as
// soon as it has started the opener, even when the opener then finds
// nothing to show the address with.
#include "platform/sys/Shell.h"

#include "platform/sys/Seams.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <utility>

namespace {

constexpr const char* kOpener = "xdg-open";

// The opener's own failures: 1 a bad call, 2 no such file, 3 no program
// for it, 4 the program failed. A browser it runs in the foreground that
// ends much later with another status has shown the page.
bool OpenerFailed(int status) { return status >= 1 && status <= 4; }

// The last line the opener wrote on its error output: its reason.
std::string LastLine(QTemporaryFile& file) {
    file.seek(0);
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return lines.isEmpty() ? std::string() : lines.back().trimmed().toStdString();
}

void RunOpener(const QString& opener, const QString& argument, platform::ShellOpenFailure onFailure) {
    auto* process = new QProcess(QCoreApplication::instance());
    // A file, not a pipe: a browser the opener runs keeps writing there
    // after we are gone, and a closed pipe would end it.
    auto* errors = new QTemporaryFile(process);
    process->setStandardErrorFile(errors->open() ? errors->fileName() : QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, errors, onFailure](int status, QProcess::ExitStatus how) {
                         if (how == QProcess::NormalExit && OpenerFailed(status)) {
                             const std::string said = LastLine(*errors);
                             onFailure(std::string(kOpener) + " ended with status " + std::to_string(status) +
                                       (said.empty() ? std::string() : ": " + said));
                         }
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, onFailure](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        onFailure(std::string(kOpener) + " could not be started: " + process->errorString().toStdString());
        process->deleteLater();
    });
    process->start(opener, {argument});
}

}  // namespace

namespace platform {

void ShellOpen(const std::string& target, ShellOpenFailure onFailure) {
    if (target.empty()) {
        onFailure("there is nothing to open");
        return;
    }
    // A test answers instead of the desktop.
    if (const ShellOpenHandler answer = CurrentSeams().shellOpen) {
        if (!answer(target)) onFailure("refused");
        return;
    }
    const QString text = QString::fromStdString(target);
    // A path that exists is a file to show; anything else is an address.
    const bool isFile = QFileInfo::exists(text);
    const QString argument = isFile ? QFileInfo(text).absoluteFilePath() : text;
    const QString opener = QStandardPaths::findExecutable(kOpener);
    if (!opener.isEmpty()) {
        RunOpener(opener, argument, std::move(onFailure));
        return;
    }
    const QUrl url = isFile ? QUrl::fromLocalFile(argument) : QUrl::fromUserInput(text);
    if (!QDesktopServices::openUrl(url)) onFailure(std::string("no program opens it, and ") + kOpener + " is missing");
}

}  // namespace platform
