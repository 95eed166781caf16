/*
 * Finds the main window by a marker property on the top-level widgets; null when none carries it.
 */
#include "platform/afx/QtHandles.h"

#include <QApplication>
#include <QWidget>

namespace platform {

HWND MainWindowHandle() {
    if (!qApp) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->property("pomrelMainWindow").toBool()) return HandleFromWidget(w);
    }
    return nullptr;
}

}  // namespace platform
