// Platform-internal: the one modal skeleton of dialogs and property sheets.
// Never included by the product.
#pragma once

#include "platform/afx/Dialog.h"

#include <functional>

class QDialog;

namespace platform {

// What differs between a dialog and a sheet inside the skeleton.
struct ModalSteps {
    std::function<void()> initialise;       // OnInitDialog and what goes with it
    std::function<bool()> ended;            // EndDialog has been called
    std::function<void(int button)> press;  // a test's answer: IDOK or another button
};

// Runs a modal window that the caller has built and attached: clears
// `result`, initialises, then lets the test's seam answer through `view` or
// the user answer in the window's own loop (unless initialising ended it
// already). Returns `result` as EndDialog left it, IDCANCEL when nothing did.
int RunModal(QDialog& dialog, ModalDialogView& view, int& result, const ModalSteps& steps);

}  // namespace platform
