// Platform-internal: who owns a key, and what a window's end may take along.
//
// The rule: a key belongs to the top-level window it was typed in. A modal
// window (dialog, message box, file dialog, property sheet) therefore owns
// its keys: they reach its focused control, and only the PreTranslateMessage
// of windows inside it sees them. The frame's accelerators act only on keys
// typed in the main window itself or in a tool window that lends it its keys
// (a floating bar's frame). Any window shown with a modal loop gets this
// without asking: nothing here knows of particular dialogs.
#pragma once

class CWnd;
class QWidget;

namespace platform {

// The window whose PreTranslateMessage chain sees a key typed into receiver:
// the nearest window of ours around it, inside receiver's own top-level
// window; null when that window has none (a message box, a file dialog).
CWnd* KeyTarget(QWidget* receiver);

// Whether wnd is a top-level window (the end of a PreTranslateMessage walk).
bool IsTopLevelWindow(const CWnd* wnd);

// Marks a top-level tool window whose keys are the main window's as well.
void LendKeysToMainWindow(CWnd* toolWindow);
bool LendsKeysToMainWindow(const CWnd* wnd);

// Windows running a modal loop (or an open pop-up menu) inside owner belong
// to the code that runs the loop, often on its stack: before owner's widget
// goes, they are let go (no parent) and dismissed, so each loop ends and its
// owner frees the window as usual.
void ReleaseModalWindows(QWidget* owner);

}  // namespace platform
