#pragma once

// Where the keyboard goes: the application's active window and the widget
// in it that takes the keys. A modal window takes the keyboard when it opens
// and gives it back to where it was when it ends, also on a display without
// a window manager (a locked exam PC), where nobody else moves the input
// focus. GUI thread.

#include <QPointer>

#include "platform/types.h"

class QWidget;

class KeyboardFocus {
 public:
  // Where the keyboard is now (nowhere when no window of ours has it).
  static KeyboardFocus Current();

  // Gives the keyboard back: activates the window that had it, with the
  // focus on the widget that had it. Does nothing when that window is gone
  // or hidden; a widget that is gone, hidden or disabled leaves the focus to
  // the window.
  void Restore() const;

 private:
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_widget;
};

// Activates the window (raised, with the input focus) when it is shown and
// enabled: a disabled window takes no keys, and the keyboard stays where it
// is.
void GiveKeyboardTo(HWND hwnd);
