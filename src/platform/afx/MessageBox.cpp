#include "platform/afx/MessageBox.h"

#include "platform/afx/QtHandles.h"
#include "platform/afx/Strings.h"
#include "platform/sys/DescriptorReserve.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

std::string& AppTitle() {
    static std::string title;
    return title;
}

void Configure(QMessageBox& box, const platform::MessageBoxRequest& request) {
    box.setWindowTitle(QString::fromStdString(request.caption));
    box.setText(QString::fromStdString(request.text));
    // The type packs the icon in bits 4 to 7 and the buttons in bits 0 to 3: MB_YESNO |
    // MB_ICONQUESTION is 0x24, giving 0x20 for the question icon and 0x04 for Yes and No.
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
}

// The event "message" tells a watcher that the box is on the screen and
// painted: posted once, after its first paint has been handed to the server.
class PaintedWatch : public QObject {
public:
    PaintedWatch(QMessageBox* box, std::string detail) : QObject(box), m_detail(std::move(detail)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_posted) {
            m_posted = true;
            QPointer<QObject> box(watched);
            QTimer::singleShot(0, watched, [this, box] {
                if (!box) return;
                const auto id = static_cast<unsigned long>(static_cast<QWidget*>(box.data())->winId());
                platform::PostEventF("message", "0x%lx %s", id, m_detail.c_str());
            });
        }
        return false;
    }

private:
    std::string m_detail;
    bool m_posted = false;
};

void WatchForPaint(QMessageBox& box, const platform::MessageBoxRequest& request) {
    if (platform::EventsWatched()) new PaintedWatch(&box, request.caption + ": " + request.text);
}

// Without a user interface (a command-line tool or an early failure) the
// message still reaches the user: the log writes errors to the standard
// error stream by default.
bool ShownWithoutWindows(const platform::MessageBoxRequest& request) {
    if (qApp) return false;
    LOG_ERROR("message", "%s: %s", request.caption.c_str(), request.text.c_str());
    return true;
}

int ShowWithQt(const platform::MessageBoxRequest& request) {
    if (ShownWithoutWindows(request)) return IDOK;
    // The message may be that the process ran out of descriptors: the box
    // draws with the reserve.
    platform::ReleaseDescriptorReserve();
    QMessageBox box(platform::WidgetFromHandle(request.owner));
    Configure(box, request);
    WatchForPaint(box, request);
    const int answer = box.exec();
    platform::HoldDescriptorReserve();
    switch (answer) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

}  // namespace

namespace platform {

void SetApplicationTitle(const std::string& title) { AppTitle() = title; }

}  // namespace platform

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    platform::MessageBoxRequest request{owner, text ? text : "", caption ? caption : "", type};
    LOG_INFO("message", "%s: %s", request.caption.c_str(), request.text.c_str());
    if (const platform::MessageBoxHandler answer = platform::CurrentSeams().messageBox) return answer(request);
    return ShowWithQt(request);
}

void AfxNoticeBox(const std::string& text, UINT type) {
    platform::MessageBoxRequest request{platform::MainWindowHandle(), text, AppTitle(), type, true};
    LOG_INFO("message", "%s: %s", request.caption.c_str(), request.text.c_str());
    if (const platform::MessageBoxHandler answer = platform::CurrentSeams().messageBox) {
        answer(request);
        return;
    }
    if (ShownWithoutWindows(request)) return;
    // Owned by the main window, so it goes when the program does.
    auto* box = new QMessageBox(platform::WidgetFromHandle(request.owner));
    Configure(*box, request);
    WatchForPaint(*box, request);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

// The help context is ignored.
int AfxMessageBox(const char* text, UINT type, UINT) {
    return MessageBoxA(platform::MainWindowHandle(), text, AppTitle().c_str(), type);
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpContext) {
    return AfxMessageBox(text.c_str(), type, helpContext);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpContext) {
    return AfxMessageBox(LoadResourceString(stringId), type, helpContext);
}
