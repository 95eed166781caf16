#include "platform/afx/FileDialog.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/Wnd.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace {
platform::FileDialogHandler& Handler() {
    static platform::FileDialogHandler handler;
    return handler;
}

// "Text|*.a;*.b|Other|*.c||" becomes Qt's "Text (*.a *.b);;Other (*.c)".
QString ToQtFilter(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << QString("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(";;");
}
}  // namespace

namespace platform {
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}
}  // namespace platform

CFileDialog::CFileDialog(BOOL openFileDialog, const char*, const char*, DWORD flags, const char* filter, CWnd*)
    : m_bOpen(openFileDialog) {
    m_ofn.Flags = flags;
    if (filter) m_ofn.lpstrFilter = filter;
}

CFileDialog::~CFileDialog() = default;

int CFileDialog::DoModal() {
    platform::FileDialogRequest request;
    request.open = m_bOpen;
    request.multiSelect = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
    request.filter = m_ofn.lpstrFilter;
    request.initialDir = m_ofn.lpstrInitialDir;
    request.title = m_ofn.lpstrTitle;
    m_selection.clear();
    if (Handler()) {
        m_selection = Handler()(request);
    } else {
        QFileDialog dialog(platform::WidgetFromHandle(platform::MainWindowHandle()), QString::fromStdString(request.title),
                           QString::fromStdString(request.initialDir), ToQtFilter(request.filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(!m_bOpen                ? QFileDialog::AnyFile
                           : request.multiSelect ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
        if (m_ofn.nFilterIndex > 0) {
            const QStringList filters = dialog.nameFilters();
            if (static_cast<int>(m_ofn.nFilterIndex) <= filters.size()) {
                dialog.selectNameFilter(filters[static_cast<int>(m_ofn.nFilterIndex) - 1]);
            }
        }
        if (dialog.exec() == QDialog::Accepted) {
            for (const QString& f : dialog.selectedFiles()) m_selection.push_back(f.toStdString());
        }
    }
    return m_selection.empty() ? IDCANCEL : IDOK;
}

std::string CFileDialog::GetPathName() const { return m_selection.empty() ? std::string() : m_selection.front(); }
