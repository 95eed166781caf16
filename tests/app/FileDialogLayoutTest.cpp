// Ctrl+O's real open dialog opens wide enough that its list shows each file's
// size, type and date whole (the toolkit's own size cut them to "162…KiB"),
// the name column taking the rest, and centred on the player's window.
#include "frame/MainFrame.h"
#include "res/Resource.h"
#include "platform/afx/WndImpl.h"
#include "support/ScriptedPlayer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <functional>
#include <string>

namespace {

class FileDialogLayout : public testing_support::ScriptedPlayerTest {};

TEST_F(FileDialogLayout, TheListsColumnsShowWhatTheyHoldWhole) {
    // A name long enough for the name column to give way, and sizes of each
    // kind the list writes.
    const std::string names[] = {"a.mpg", "a-rather-long-file-name-for-the-columns-of-a-list.mpg", "b.mp3",
                                 "c.avi", "clip.mpg"};
    const std::size_t sizes[] = {170000, 1200, 3 * 1024 * 1024 + 5, 0, 1};
    for (std::size_t i = 0; i < std::size(names); ++i) std::ofstream(m_dir / names[i]) << std::string(sizes[i], 'x');
    StartOn();

    // Looks at the dialog once it runs and shows every file (the folder is
    // read in the background), then cancels it.
    bool looked = false;
    QObject scope;  // ends the looking with the test
    std::function<void()> look = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QTreeView*>("treeView") : nullptr;
        const QAbstractItemModel* model = list ? list->model() : nullptr;
        if (!model || model->rowCount(list->rootIndex()) < static_cast<int>(std::size(names))) {
            QTimer::singleShot(20, &scope, look);
            return;
        }
        looked = true;
        const QFontMetrics fm(list->font());
        const QHeaderView* header = list->header();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            for (int column = 1; column < header->count(); ++column) {
                const QString text = model->index(row, column, list->rootIndex()).data().toString();
                EXPECT_LE(fm.horizontalAdvance(text), header->sectionSize(column))
                    << "row " << row << " column " << column << ": \"" << text.toStdString() << "\"";
            }
        }
        EXPECT_GE(header->sectionSize(0), fm.horizontalAdvance("a-rather-long-file-name"))
            << "the name column keeps room for a name";
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the columns fit the list";
        const QRect main = Frame()->Impl()->widget()->frameGeometry();
        EXPECT_LE(std::abs(dialog->frameGeometry().center().x() - main.center().x()), 1);
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    };
    QTimer::singleShot(0, &scope, look);

    // Ctrl+O's command: the player's own open dialog over the current folder.
    Command(ID_FILE_OPEN);
    EXPECT_TRUE(looked);
    Finish();
}

}  // namespace
