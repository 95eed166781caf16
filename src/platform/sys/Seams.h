// The places where a test answers instead of the user or the desktop, in one
// record. The platform reads it at the moment it would ask: a modal dialog or
// property sheet is up, a file dialog, message box, printer dialog, print
// preview, property frame or pop-up menu would show, the desktop is asked to
// open an address. An empty member leaves that question to the user (or the
// desktop). It also holds what the system answers about itself, where a
// test needs another system: the operating-system version, the program's
// own file name and the screen's size. Tests change the record only through
// ScopedSeams.
#pragma once

#include "platform/Types.h"
#include "platform/sys/System.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ModalDialogView;      // Dialog.h
struct FileDialogRequest;   // FileDialog.h
struct MessageBoxRequest;   // MessageBox.h
struct PrintDialogRequest;  // Printing.h
class PropertyFrameView;    // PropertyFrame.h
struct PopupMenuRequest;    // Menu.h

// Returns the button it presses: IDOK runs the dialog's (or sheet's) OK with
// its data exchange, anything else its Cancel.
using ModalDialogHandler = std::function<int(ModalDialogView&)>;
// Returns the chosen paths; none means cancel.
using FileDialogHandler = std::function<std::vector<std::string>(const FileDialogRequest&)>;
// Returns the button the user would have pressed (ignored for notices).
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
// The printer dialog, or with setupOnly the page set-up dialog: true for OK.
using PrintDialogHandler = std::function<bool(PrintDialogRequest&)>;
// Called while the preview window is up, with the number of pages it shows;
// the window closes when the handler returns.
using PrintPreviewHandler = std::function<void(int pages)>;
// Drives the frame; it is cancelled if the handler returns with it open.
using PropertyFrameHandler = std::function<void(PropertyFrameView&)>;
// Returns the command chosen, or 0 to dismiss the menu.
using PopupMenuHandler = std::function<UINT(const PopupMenuRequest&)>;
// Gets the address; returns whether it "opened".
using ShellOpenHandler = std::function<bool(const std::string&)>;

// Members carry initialisers so a test names only what it answers.
struct Seams {
    ModalDialogHandler modalDialog{};
    FileDialogHandler fileDialog{};
    MessageBoxHandler messageBox{};
    PrintDialogHandler printDialog{};
    PrintPreviewHandler printPreview{};
    PropertyFrameHandler propertyFrame{};
    PopupMenuHandler popupMenu{};
    ShellOpenHandler shellOpen{};
    // GetVersionExA's answer.
    std::optional<OSVERSIONINFOA> version{};
    // GetModuleFileName's answer (tests that keep their files in a folder
    // of their own).
    std::string moduleFileName{};
    // The screen's size; the virtual screen is then that one screen at 0, 0.
    std::optional<SIZE> screenSize{};
};

// What the platform consults. Callers copy the handler they call: a handler
// may end the scope that installed it.
const Seams& CurrentSeams();

// Puts the handlers given (the non-empty members of `answers`) in place for
// its life, over those of the guards before it; when it ends the record is
// again what the other living guards make it, in whatever order guards end
// (a fixture's guard may be replaced while a test's own is up).
class ScopedSeams {
public:
    explicit ScopedSeams(Seams answers);
    ~ScopedSeams();
    ScopedSeams(const ScopedSeams&) = delete;
    ScopedSeams& operator=(const ScopedSeams&) = delete;
};

}  // namespace platform
