#include "platform/afx/ListBox.h"

#include "platform/afx/ControlsImpl.h"
#include "platform/afx/WindowEvents.h"
#include "platform/afx/WndImpl.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>

#include <algorithm>

namespace {

// The number is stored in the item itself, so it moves with the item when rows are inserted before
// it.
constexpr int kItemDataRole = Qt::UserRole;

QListWidget* ListOf(const CWnd* wnd) {
    return wnd->Impl() ? qobject_cast<QListWidget*>(wnd->Impl()->widget()) : nullptr;
}

// Where text goes in a list kept in order without regard to case: after the
// items that compare equal, so equal names keep the order they came in.
int SortedPlace(const QListWidget* list, const QString& text) {
    // Binary search for the first item greater than text. Adding "b" to A, B, C: mid 1 is equal,
    // so low becomes 2; mid 2 is greater, so high becomes 2, and the place is 2, after B.
    int low = 0;
    int high = list->count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (QString::compare(list->item(mid)->text(), text, Qt::CaseInsensitive) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// The scroll bar of a short list: the styles keep the handle at least 26
// pixels long, which in a list box five rows high is most of the track
// whatever the number of rows. Here the handle follows the share of rows
// shown, down to half the bar's width, as the classic scroll bar's does.
class ProportionalHandleStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ScrollBarSliderMin)
            return std::max(4, QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget) / 2);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A row whose text the list's width cuts shows the whole of it as a tooltip
// when the pointer rests on it; a row that fits shows none.
class CutRowTip : public QObject {
public:
    explicit CutRowTip(QListWidget* list) : QObject(list), m_list(list) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QListWidgetItem* item = m_list->itemAt(help->pos());
        if (item && IsCut(*item)) {
            QToolTip::showText(help->globalPos(), item->text(), m_list->viewport(), m_list->visualItemRect(item));
            platform::PostEventWhenPainted("tip", item->text().toStdString());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

private:
    bool IsCut(const QListWidgetItem& item) const {
        // A row may reach past the viewport, which cuts it there. The text
        // keeps the style's margin of a focus frame and a pixel each side.
        const QRect row = m_list->visualItemRect(&item).intersected(m_list->viewport()->rect());
        const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
        return m_list->fontMetrics().horizontalAdvance(item.text()) > row.width() - 2 * margin;
    }

    QListWidget* m_list;
};

}  // namespace

namespace platform {
QWidget* CreateListBox(QWidget* parent, const DialogItem& item) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setProperty("pomrelSorted", (item.style & LBS_SORT) != 0);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* handleStyle = new ProportionalHandleStyle;
    handleStyle->setParent(list);
    list->verticalScrollBar()->setStyle(handleStyle);
    list->viewport()->installEventFilter(new CutRowTip(list));
    if (item.style & LBS_NOTIFY) {
        QObject::connect(list, &QListWidget::currentRowChanged, list, [list](int) {
            NotifyCommand(list, LBN_SELCHANGE);
        });
    }
    return list;
}
}  // namespace platform

CListBox::CListBox() = default;
CListBox::~CListBox() = default;

int CListBox::AddString(const char* text) {
    QListWidget* l = ListOf(this);
    if (!l) return LB_ERR;
    const QString value = QString::fromUtf8(text ? text : "");
    const int row = l->property("pomrelSorted").toBool() ? SortedPlace(l, value) : l->count();
    const QSignalBlocker quiet(l);
    l->insertItem(row, value);
    return row;
}

void CListBox::ResetContent() {
    if (QListWidget* l = ListOf(this)) {
        const QSignalBlocker quiet(l);
        l->clear();
    }
}

int CListBox::GetCount() const {
    QListWidget* l = ListOf(this);
    return l ? l->count() : LB_ERR;
}

int CListBox::GetCurSel() const {
    QListWidget* l = ListOf(this);
    if (!l) return LB_ERR;
    const int row = l->currentRow();
    // In Qt the current row need not be selected, so both are required.
    return row >= 0 && l->item(row)->isSelected() ? row : LB_ERR;
}

int CListBox::SetCurSel(int index) {
    QListWidget* l = ListOf(this);
    if (!l) return LB_ERR;
    const QSignalBlocker quiet(l);
    if (index < 0 || index >= l->count()) {
        // Current row and selection are separate in Qt, so each is cleared.
        l->setCurrentRow(-1);
        l->clearSelection();
        return LB_ERR;
    }
    l->setCurrentRow(index);
    l->scrollToItem(l->item(index));
    return index;
}

std::string CListBox::GetText(int index) const {
    QListWidget* l = ListOf(this);
    return l && index >= 0 && index < l->count() ? l->item(index)->text().toStdString() : std::string();
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    QListWidget* l = ListOf(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    l->item(index)->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const {
    QListWidget* l = ListOf(this);
    if (!l || index < 0 || index >= l->count()) return static_cast<DWORD_PTR>(LB_ERR);
    // An item that was never given a number answers 0.
    return static_cast<DWORD_PTR>(l->item(index)->data(kItemDataRole).toULongLong());
}
