// The real open dialog (its own modal loop, real clicks on its list) lists a
// multiple selection as the earlier dialogs listed one made top down: the
// last file shown first, then the others as shown. The open commands undo
// exactly that listing, so the title they build follows the screen.
#include "platform/afx/FileDialog.h"
#include "platform/afx/MessageBox.h"
#include "support/AppFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <fstream>

namespace {

struct Click {
    const char* file;
    Qt::KeyboardModifiers modifiers;
};

struct OrderCase {
    const char* name;
    std::vector<Click> clicks;
    const char* typed;  // typed into the name field instead, when set
    std::vector<const char*> listed;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

QModelIndex RowOf(QAbstractItemView* view, const QString& file) {
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (index.data().toString() == file) return index;
    }
    return {};
}

void ClickRow(QAbstractItemView* view, const QModelIndex& index, Qt::KeyboardModifiers modifiers) {
    const QPointF at = view->visualRect(index).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
}

class FileDialogOrder : public testing_support::PlayerTest, public ::testing::WithParamInterface<OrderCase> {};

}  // namespace

TEST_P(FileDialogOrder, ListsTheLastShownFileFirst) {
    const OrderCase& c = GetParam();
    for (const char* name : {"b.mpg", "c.mpg", "a.mpg"}) std::ofstream(m_dir / name) << "x";

    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || acted) return;
        auto* view = dialog->findChild<QAbstractItemView*>("treeView");
        ASSERT_NE(view, nullptr);
        // The folder is read in the background; act once all three are shown.
        if (!RowOf(view, "a.mpg").isValid() || !RowOf(view, "b.mpg").isValid() || !RowOf(view, "c.mpg").isValid())
            return;
        acted = true;
        if (c.typed) {
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(c.typed);
        } else {
            for (const Click& click : c.clicks) ClickRow(view, RowOf(view, click.file), click.modifiers);
        }
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll.start(20);

    CFileDialog dialog(TRUE, "*.*", nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    dialog.m_ofn.lpstrInitialDir = m_dir.string();
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(acted);
    std::vector<std::string> expected;
    for (const char* name : c.listed) expected.push_back((m_dir / name).string());
    EXPECT_EQ(dialog.GetSelection(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, FileDialogOrder,
    ::testing::Values(
        OrderCase{"ClickThenShiftClickBelow", {{"a.mpg", {}}, {"c.mpg", Qt::ShiftModifier}}, nullptr,
                  {"c.mpg", "a.mpg", "b.mpg"}},
        OrderCase{"ClickThenShiftClickAbove", {{"c.mpg", {}}, {"a.mpg", Qt::ShiftModifier}}, nullptr,
                  {"c.mpg", "a.mpg", "b.mpg"}},
        OrderCase{"ControlClicksOutOfOrder", {{"c.mpg", {}}, {"a.mpg", Qt::ControlModifier}}, nullptr,
                  {"c.mpg", "a.mpg"}},
        OrderCase{"OneFile", {{"b.mpg", {}}}, nullptr, {"b.mpg"}},
        OrderCase{"TypedNames", {}, "\"c.mpg\" \"b.mpg\"", {"c.mpg", "b.mpg"}}),
    [](const auto& test) { return std::string(test.param.name); });
