// Platform-internal: how window handles map to Qt widgets. Never included by
// the product.
#pragma once

#include "platform/Types.h"

class QWidget;

namespace platform {
// A handle is the address of the widget that realises the window.
inline QWidget* WidgetFromHandle(HWND h) { return reinterpret_cast<QWidget*>(h); }
inline HWND HandleFromWidget(QWidget* w) { return reinterpret_cast<HWND>(w); }
// The application's main window, or null before it exists.
HWND MainWindowHandle();
}  // namespace platform
