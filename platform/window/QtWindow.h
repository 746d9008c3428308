#pragma once

// The bridge between window handles and the Qt widgets behind them, for the
// toolkit and the browser library. GUI thread only.

#include "platform/window/Window.h"

class QWidget;

// Gives `widget` a handle whose messages go to `handler` (or to DefWindowProc
// when the handler is empty). The widget stays owned by its Qt parent, or by
// the window layer when it has none: DestroyWindow deletes it. When the widget
// is deleted by other means the handle becomes invalid and the handler still
// gets WM_DESTROY and WM_NCDESTROY.
HWND RegisterWindow(QWidget* widget, MessageHandler handler);

// Replaces the message handler of a registered window.
void SetWindowMessageHandler(HWND hwnd, MessageHandler handler);

// The handle of a widget, registered on first use with default handling.
// Null for a null widget.
HWND HwndFromWidget(QWidget* widget);

// The widget of one of this process's windows; null for an invalid handle
// or a window of another process.
QWidget* WidgetFromHwnd(HWND hwnd);
