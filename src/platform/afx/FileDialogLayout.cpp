/*
 * Works out how large a file dialog opens and where, before the user sees it. ArrangeFileDialog
 * lets the list's columns follow their contents, lays the dialog out unseen to learn real widths,
 * widens it by what the list lacks and fits the framed rectangle to the screen. It resizes the
 * dialog but does not move it: the position is only in the returned rectangle.
 */
#include "platform/afx/FileDialogLayout.h"

#include "platform/afx/OuterGeometry.h"
#include "platform/afx/ServerGeometry.h"
#include "platform/afx/WndImpl.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

namespace platform {

namespace {

// What the widest cells of the columns after the name look like: a size, a
// type's name, a date as the list writes it.
int ColumnsAfterTheName(const QFontMetrics& fm) {
    const QDateTime late(QDate(2027, 12, 28), QTime(23, 58, 58));
    // Just below 1 GiB a size has the most digits: 1023 MiB and 920 KiB come to about 1023.90 MiB.
    const QString samples[] = {QLocale::system().formattedDataSize(1023LL * 1024 * 1024 + 920LL * 1024),
                               QStringLiteral("Matroska video"),
                               QLocale::system().toString(late, QLocale::ShortFormat)};
    // Each cell has its margins, and a header its sort arrow.
    const int padding = 2 * fm.horizontalAdvance(QLatin1Char('M'));
    int width = 0;
    for (const QString& s : samples) width += fm.horizontalAdvance(s) + padding;
    return width;
}

QRect OwnerRect(QWidget* owner) {
    // The empty rectangle is not valid, which makes ArrangeFileDialog centre on the screen
    // instead.
    if (!owner) return {};
    if (WndImpl* impl = ImplOf(owner); impl && impl->Outer()) return impl->Outer()->Rect();
    return owner->frameGeometry();
}

}  // namespace

QRect ArrangeFileDialog(QFileDialog& dialog, QWidget* owner) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Laid out once off the screen, the list says how wide it is at the
    // toolkit's size.
    dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
    dialog.show();
    dialog.hide();
    // Left set, this attribute would keep the dialog off the screen when it is really shown.
    dialog.setAttribute(Qt::WA_DontShowOnScreen, false);

    QSize size = dialog.size();
    if (list) {
        const QFontMetrics fm(list->font());
        const int wanted = fm.horizontalAdvance(QString(28, QLatin1Char('n'))) + ColumnsAfterTheName(fm) +
                           list->verticalScrollBar()->sizeHint().width();
        // The dialog only grows: if 700 pixels are wanted and the viewport has 520, it gains 180;
        // a wider viewport changes nothing.
        size.rwidth() += std::max(0, wanted - list->viewport()->width());
    }

    const QMargins frame = owner ? ServerFrameExtents(owner).value_or(QMargins()) : QMargins();
    QScreen* screen = owner && owner->screen() ? owner->screen() : dialog.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    QRect outer(QPoint(), size.grownBy(frame).boundedTo(room.size()));
    // The frame counts towards the limit: with 4 pixels a side on an 800-pixel screen, outer is at
    // most 800 wide and the dialog 792.
    dialog.resize(outer.size().shrunkBy(frame));
    const QRect around = OwnerRect(owner);
    outer.moveCenter(around.isValid() ? around.center() : room.center());
    // QRect::right() is left + width - 1, hence the + 1. Since outer was bounded to room, the
    // upper limit never falls below the lower one, as std::clamp requires.
    outer.moveLeft(std::clamp(outer.left(), room.left(), room.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), room.top(), room.bottom() + 1 - outer.height()));
    return outer;
}

}  // namespace platform
