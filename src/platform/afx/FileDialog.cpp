#include "platform/afx/FileDialog.h"

#include "platform/afx/FileDialogLayout.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/OuterGeometry.h"
#include "platform/afx/QtHandles.h"
#include "platform/afx/Wnd.h"
#include "platform/sys/Events.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

namespace {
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
// Where each file stands in the dialog's view, top first.
QMap<QString, int> ShownOrder(const QFileDialog& dialog) {
    QMap<QString, int> order;
    const char* name = dialog.viewMode() == QFileDialog::Detail ? "treeView" : "listView";
    const auto* view = dialog.findChild<QAbstractItemView*>(name);
    if (!view || !view->model()) return order;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QString path = model->index(row, 0, root).data(QFileSystemModel::FilePathRole).toString();
        order.insert(QDir::cleanPath(path), row);
    }
    return order;
}

// The chosen files as the earlier dialog listed them: the file with the
// focus first, then the others. A selection made top down has the focus on
// its last file, and callers undo exactly that (they move the first name to
// the end); every selection is listed that way here, so what they get back is
// the order on the screen, whatever the user clicked last. Names typed but
// not shown keep their place after the shown ones.
QStringList ListedAsOfOld(const QFileDialog& dialog) {
    QStringList files = dialog.selectedFiles();
    const QMap<QString, int> shown = ShownOrder(dialog);
    auto rank = [&shown](const QString& f) { return shown.value(QDir::cleanPath(f), INT_MAX); };
    std::stable_sort(files.begin(), files.end(), [&rank](const QString& a, const QString& b) { return rank(a) < rank(b); });
    if (files.size() > 1) files.prepend(files.takeLast());
    return files;
}

// A name to save under gets the default extension when its file name has
// no dot, as the toolkit's dialog adds it (and asks about overwriting the
// file with it); names answered by a test get the same.
std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (ext.empty() || name.empty() || name.find('.') != std::string::npos) return path;
    return path + "." + ext;
}

// The dialog lists a folder's files on a thread of its own: a watcher is
// told once they are in its list, so that typing a name finds its row.
void TellFolderListed(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model || !platform::EventsWatched()) return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog](const QString& path) {
        // The rows come in queued behind the notice; a zero timer follows them.
        QTimer::singleShot(0, &dialog, [path] { platform::PostEvent("folder", QFile::encodeName(path).toStdString()); });
    });
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char*, DWORD flags, const char* filter,
                         CWnd*)
    : m_bOpen(openFileDialog), m_strDefExt(defaultExt ? defaultExt : "") {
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
    request.defaultExt = m_strDefExt;
    m_selection.clear();
    if (const platform::FileDialogHandler answer = platform::CurrentSeams().fileDialog) {
        m_selection = answer(request);
    } else {
        QFileDialog dialog(platform::WidgetFromHandle(platform::MainWindowHandle()), QString::fromStdString(request.title),
                           QString::fromStdString(request.initialDir), ToQtFilter(request.filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        TellFolderListed(dialog);
        dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (!m_bOpen) dialog.setDefaultSuffix(QString::fromStdString(m_strDefExt));
        dialog.setFileMode(!m_bOpen                ? QFileDialog::AnyFile
                           : request.multiSelect ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
        if (m_ofn.nFilterIndex > 0) {
            const QStringList filters = dialog.nameFilters();
            if (static_cast<int>(m_ofn.nFilterIndex) <= filters.size()) {
                dialog.selectNameFilter(filters[static_cast<int>(m_ofn.nFilterIndex) - 1]);
            }
        }
        QWidget* owner = platform::WidgetFromHandle(platform::MainWindowHandle());
        platform::OuterGeometry place(&dialog);
        place.ExpectFrameOf(owner);
        place.SetRect(platform::ArrangeFileDialog(dialog, owner));
        if (dialog.exec() == QDialog::Accepted) {
            for (const QString& f : ListedAsOfOld(dialog)) m_selection.push_back(QFile::encodeName(f).toStdString());
        }
    }
    if (!m_bOpen)
        for (std::string& path : m_selection) path = WithDefaultExtension(path, m_strDefExt);
    return m_selection.empty() ? IDCANCEL : IDOK;
}

std::string CFileDialog::GetPathName() const { return m_selection.empty() ? std::string() : m_selection.front(); }
