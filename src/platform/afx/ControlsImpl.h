// Platform-internal: the Qt widgets behind dialog-template controls, and
// how they reach their parent window with notifications. Never included by
// the product.
#pragma once

#include "platform/afx/Dialog.h"
#include "platform/afx/Notify.h"

#include <QFont>
#include <string>

class QWidget;

namespace platform {

// The template's font. "MS Sans Serif" is not a face of this system: a sans
// face with close metrics stands in, at the pixel height the original
// system gives the point size at the display's logical resolution.
QFont TemplateFont(const DialogTemplate& t);

// The CWnd bound to exactly this widget (not to an ancestor), or null.
CWnd* WndOfWidget(QWidget* widget);
// The window a control notifies: its nearest ancestor that has a CWnd.
CWnd* NotifyTarget(QWidget* control);
// The control id a template gave the widget; 0 when none.
UINT ControlId(const QWidget* widget);
void SetControlId(QWidget* widget, UINT id);
// A CWnd for the control: the bound one, else a wrapper its parent keeps.
CWnd* WndForControl(QWidget* control);

// WM_COMMAND with code from the control to its parent.
void NotifyCommand(QWidget* control, UINT code);
// WM_NOTIFY from the control to its parent; fills the header's sender
// fields and returns the parent's result.
LRESULT NotifyParent(QWidget* control, NMHDR& header);

// The text a control shows (button, label, edit, editable combo, group
// box); false when the widget has no text of that kind.
bool SetControlText(QWidget* widget, const std::string& text);
bool GetControlText(const QWidget* widget, std::string& text);

// Template controls, one kind per file.
QWidget* CreateTemplateControl(QWidget* parent, const DialogTemplate& t, const DialogItem& item);
QWidget* CreateListView(QWidget* parent, const DialogItem& item);
QWidget* CreateComboBox(QWidget* parent, const DialogItem& item);
QWidget* CreateButtonControl(QWidget* parent, const DialogItem& item);
QWidget* CreateTrackBar(QWidget* parent, const DialogItem& item);
QWidget* CreateListBox(QWidget* parent, const DialogItem& item);

}  // namespace platform
