#include "platform/afx/MessageBox.h"

#include "platform/afx/QtHandles.h"
#include "platform/afx/Strings.h"
#include "platform/sys/Log.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <utility>

namespace {

platform::MessageBoxHandler& Handler() {
    static platform::MessageBoxHandler handler;
    return handler;
}

std::string& AppTitle() {
    static std::string title;
    return title;
}

int ShowWithQt(const platform::MessageBoxRequest& request) {
    if (!qApp) {
        // No user interface (a command-line tool or an early failure): the
        // message still reaches the user on the standard error stream.
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return IDOK;
    }
    QMessageBox box(platform::WidgetFromHandle(request.owner));
    box.setWindowTitle(QString::fromStdString(request.caption));
    box.setText(QString::fromStdString(request.text));
    switch (request.type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (request.type & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

}  // namespace

namespace platform {

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void SetApplicationTitle(const std::string& title) { AppTitle() = title; }

}  // namespace platform

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    platform::MessageBoxRequest request{owner, text ? text : "", caption ? caption : "", type};
    LOG_INFO("message", "%s: %s", request.caption.c_str(), request.text.c_str());
    if (Handler()) return Handler()(request);
    return ShowWithQt(request);
}

int AfxMessageBox(const char* text, UINT type, UINT) {
    return MessageBoxA(platform::MainWindowHandle(), text, AppTitle().c_str(), type);
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpContext) {
    return AfxMessageBox(text.c_str(), type, helpContext);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpContext) {
    return AfxMessageBox(LoadResourceString(stringId), type, helpContext);
}
