/*
 * Drives one modal window from initialisation to its final button code.
 */
#include "platform/afx/ModalLoop.h"

#include "platform/afx/MessageBox.h"

#include <QDialog>

namespace platform {

int RunModal(QDialog& dialog, ModalDialogView& view, int& result, const ModalSteps& steps) {
    // Cleared before initialise(), so a result set during it survives; any negative value left
    // becomes IDCANCEL.
    result = -1;
    steps.initialise();
    if (const ModalDialogHandler answer = CurrentSeams().modalDialog) {
        steps.press(answer(view));
    } else if (!steps.ended()) {
        dialog.exec();
    }
    return result < 0 ? IDCANCEL : result;
}

}  // namespace platform
