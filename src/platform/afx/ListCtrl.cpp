#include "platform/afx/ListCtrl.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/WndImpl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <vector>

namespace {

// Label editing asks the parent before the new text is kept, and tells it
// when editing was cancelled.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(QTreeWidget* view) : QStyledItemDelegate(view), m_view(view) {
        // A cancelled edit closes the editor with RevertModelCache and never reaches setModelData,
        // so the parent is told from here; a null text marks the cancel.
        connect(this, &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                    if (hint == QAbstractItemDelegate::RevertModelCache) EndEdit(m_editing, nullptr);
                });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // closeEditor does not say which row was edited, so the row is remembered here.
        // createEditor is const, hence the mutable field.
        m_editing = index.row();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) return;
        std::string text = line->text().toStdString();
        // The parent is asked first: on 0 the model is not touched and the row keeps its old text.
        if (EndEdit(index.row(), &text)) model->setData(index, QString::fromStdString(text));
    }

private:
    bool EndEdit(int row, std::string* text) const {
        NMLVDISPINFO info;
        info.hdr.code = LVN_ENDLABELEDIT;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = row;
        // Points into the caller's string, so it holds only while the notification runs.
        info.item.pszText = text ? text->data() : nullptr;
        // The size counts the closing zero: "abc" gives 4.
        info.item.cchTextMax = text ? static_cast<int>(text->size()) + 1 : 0;
        return platform::NotifyParent(m_view, info.hdr) != 0;
    }

    QTreeWidget* m_view;
    mutable int m_editing = -1;
};

// Keeps the style it was created with, because rows made later and EditLabel depend on its flags.
class ListView : public QTreeWidget {
public:
    ListView(QWidget* parent, DWORD style) : QTreeWidget(parent), m_style(style) {
        // These two settings make the tree look and act like a flat list.
        setRootIsDecorated(false);
        setItemsExpandable(false);
        setUniformRowHeights(true);
        // A new QTreeWidget has one column already; here columns come only from InsertColumn.
        setColumnCount(0);
        header()->setStretchLastSection(false);
        setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
        setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
        // With LVS_EDITLABELS, editing starts on a click on a row already selected or on the
        // platform's edit key.
        setEditTriggers((style & LVS_EDITLABELS)
                            ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                            : QAbstractItemView::NoEditTriggers);
        setItemDelegate(new LabelDelegate(this));
    }
    DWORD Style() const { return m_style; }
    using QTreeWidget::edit;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The base class goes first, so a parent that reads the selection on NM_CLICK sees the new
        // one.
        QTreeWidget::mouseReleaseEvent(e);
        if (e->button() != Qt::LeftButton) return;
        // A click anywhere in the list, on a row or not, after the list has
        // changed its selection.
        NMITEMACTIVATE click;
        click.hdr.code = NM_CLICK;
        const QModelIndex at = indexAt(e->position().toPoint());
        click.iItem = at.isValid() ? at.row() : -1;
        click.ptAction = POINT{static_cast<LONG>(e->position().x()), static_cast<LONG>(e->position().y())};
        platform::NotifyParent(this, click.hdr);
    }

private:
    DWORD m_style;
};

// ListView has no Q_OBJECT macro, so qobject_cast cannot be used for it.
ListView* ViewOf(const CWnd* wnd) {
    return wnd->Impl() ? dynamic_cast<ListView*>(wnd->Impl()->widget()) : nullptr;
}

Qt::ItemFlags ItemFlags(const ListView* view) {
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Qt opens an editor only on an item with this flag, whatever the view's edit triggers are.
    if (view->Style() & LVS_EDITLABELS) flags |= Qt::ItemIsEditable;
    return flags;
}

}  // namespace

namespace platform {
QWidget* CreateListView(QWidget* parent, const DialogItem& item) { return new ListView(parent, item.style); }
}  // namespace platform

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() = default;

int CListCtrl::InsertColumn(int column, const char* heading, int, int width) {
    ListView* v = ViewOf(this);
    if (!v || column < 0) return -1;
    const int count = v->columnCount();
    // A position past the end means the end: column 5 in a list of two becomes 2, and that is what
    // the caller gets back.
    const int at = std::min(column, count);
    QStringList labels;
    // Qt adds columns only at the end, so the headings are collected, the new one is put in its
    // place and all are set again.
    for (int i = 0; i < count; ++i) labels << v->headerItem()->text(i);
    labels.insert(at, QString::fromUtf8(heading ? heading : ""));
    v->setColumnCount(count + 1);
    v->setHeaderLabels(labels);
    // A negative width leaves the column at Qt's default.
    if (width >= 0) v->setColumnWidth(at, width);
    return at;
}

BOOL CListCtrl::DeleteColumn(int column) {
    ListView* v = ViewOf(this);
    if (!v || column < 0 || column >= v->columnCount()) return FALSE;
    // Columns after it move down by one, with their texts.
    for (int row = 0; row < v->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = v->topLevelItem(row);
        // Deleting column 1 of 4 copies text 2 to 1 and 3 to 2. The last column is then surplus,
        // and lowering the column count below removes it; the copying has to come before that.
        for (int c = column; c + 1 < v->columnCount(); ++c) item->setText(c, item->text(c + 1));
    }
    QStringList labels;
    for (int i = 0; i < v->columnCount(); ++i) {
        if (i != column) labels << v->headerItem()->text(i);
    }
    v->setColumnCount(v->columnCount() - 1);
    if (v->columnCount() > 0) v->setHeaderLabels(labels);
    return TRUE;
}

int CListCtrl::InsertItem(const LVITEM* item) {
    ListView* v = ViewOf(this);
    // Only whole rows are made here; the texts of further columns are set with SetItemText.
    if (!v || !item || item->iSubItem != 0) return -1;
    // An index out of range is moved to the nearest end: 99 in a list of three rows inserts at 3.
    // The return value is the row really used.
    const int at = std::clamp(item->iItem, 0, v->topLevelItemCount());
    auto* row = new QTreeWidgetItem();
    row->setFlags(ItemFlags(v));
    if ((item->mask & LVIF_TEXT) && item->pszText) row->setText(0, QString::fromUtf8(item->pszText));
    v->insertTopLevelItem(at, row);
    // The state can be set only now, because SetItemState needs the row to be in the list.
    if (item->mask & LVIF_STATE) SetItemState(at, item->state, item->stateMask);
    return at;
}

int CListCtrl::InsertItem(int index, const char* text) {
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    // pszText needs a writable buffer, and this one outlives the call, which takes its own copy of
    // the text.
    std::string copy = text ? text : "";
    item.pszText = copy.data();
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int index) {
    ListView* v = ViewOf(this);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    NMLISTVIEW deleted;
    deleted.hdr.code = LVN_DELETEITEM;
    deleted.iItem = index;
    // Sent while the row still exists, so the parent can still read it by its index.
    platform::NotifyParent(v, deleted.hdr);
    // takeTopLevelItem only detaches the item and passes its ownership to the caller.
    delete v->takeTopLevelItem(index);
    return TRUE;
}

// Goes through DeleteItem so that the parent hears of each row, and from the last row up so that
// no remaining row changes its index.
BOOL CListCtrl::DeleteAllItems() {
    ListView* v = ViewOf(this);
    if (!v) return FALSE;
    while (v->topLevelItemCount() > 0) DeleteItem(v->topLevelItemCount() - 1);
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    ListView* v = ViewOf(this);
    return v ? v->topLevelItemCount() : 0;
}

std::string CListCtrl::GetItemText(int index, int subItem) const {
    ListView* v = ViewOf(this);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return {};
    return v->topLevelItem(index)->text(subItem).toStdString();
}

BOOL CListCtrl::SetItemText(int index, int subItem, const char* text) {
    ListView* v = ViewOf(this);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    v->topLevelItem(index)->setText(subItem, QString::fromUtf8(text ? text : ""));
    return TRUE;
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    ListView* v = ViewOf(this);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return 0;
    const QModelIndex at = v->model()->index(index, 0);
    UINT state = 0;
    if (v->selectionModel()->isSelected(at)) state |= LVIS_SELECTED;
    // Focus is independent of selection: a row can have either one without the other.
    if (v->selectionModel()->currentIndex().row() == index && v->selectionModel()->currentIndex().isValid()) {
        state |= LVIS_FOCUSED;
    }
    // Only the states asked for are reported: a selected and focused row answers LVIS_SELECTED
    // alone to that mask.
    return state & mask;
}

// mask says which states to change and state gives their new values. LVIS_SELECTED in mask with
// state 0 deselects the row and leaves the focus alone.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    ListView* v = ViewOf(this);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    QItemSelectionModel* selection = v->selectionModel();
    const QModelIndex at = v->model()->index(index, 0);
    using Flag = QItemSelectionModel::SelectionFlag;
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED) {
            // NoUpdate moves the focus without changing what is selected.
            selection->setCurrentIndex(at, Flag::NoUpdate);
        } else if (selection->currentIndex().row() == index) {
            selection->setCurrentIndex(QModelIndex(), Flag::NoUpdate);
        }
    }
    if (mask & LVIS_SELECTED) {
        QItemSelectionModel::SelectionFlags how = (state & LVIS_SELECTED) ? Flag::Select : Flag::Deselect;
        // One selected row at most in a single-selection list.
        if ((state & LVIS_SELECTED) && (v->Style() & LVS_SINGLESEL)) how = Flag::ClearAndSelect;
        // Rows widens the change from the cell in column 0 to the whole row.
        selection->select(at, how | Flag::Rows);
    }
    return TRUE;
}

// The search begins after start, so -1 begins at row 0 and passing the last result finds the next
// match. With both flags a row must be selected and focused. With neither, wanted is 0 and the
// next row matches at once.
int CListCtrl::GetNextItem(int start, int flags) const {
    ListView* v = ViewOf(this);
    if (!v) return -1;
    const UINT wanted = ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0);
    for (int i = std::max(-1, start) + 1; i < v->topLevelItemCount(); ++i) {
        if (GetItemState(i, wanted) == wanted) return i;
    }
    return -1;
}

BOOL CListCtrl::EnsureVisible(int index, BOOL) {
    ListView* v = ViewOf(this);
    if (!v || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    v->scrollToItem(v->topLevelItem(index));
    return TRUE;
}

BOOL CListCtrl::EditLabel(int index) {
    ListView* v = ViewOf(this);
    if (!v || !(v->Style() & LVS_EDITLABELS) || index < 0 || index >= v->topLevelItemCount()) return FALSE;
    v->setFocus();
    // Editing a row makes it the focused one, as the original list does.
    v->selectionModel()->setCurrentIndex(v->model()->index(index, 0), QItemSelectionModel::NoUpdate);
    // AllEditTriggers makes Qt edit without regard to the triggers the view was set up with. The
    // result is FALSE when no editor opened.
    return v->edit(v->model()->index(index, 0), QAbstractItemView::AllEditTriggers, nullptr) ? TRUE : FALSE;
}

BOOL CListCtrl::RedrawItems(int, int) {
    ListView* v = ViewOf(this);
    if (!v) return FALSE;
    // The row range is ignored: the whole visible area is marked and repainted when control
    // returns to the event loop.
    v->viewport()->update();
    return TRUE;
}
