#pragma once

// The keyboard lock of the exam client. While it is installed the student
// cannot leave the exam through the Windows keys, the Start menu shortcut or
// the task switcher: the two Windows keys are swallowed always, Esc once any
// Ctrl key and Tab once any Alt key has been seen (pressed or released).
// The seen flags are never cleared while the process runs.
//
// keyboard_proc decides about each key event; the desktop backend
// (KeyGrabber) feeds it every key event of the display and keeps the keys
// that it swallows grabbed, so that they reach no other program. The three
// functions are exported by the client's executable under these names.
// UI thread.

#include "platform/types.h"
#include "platform/window/KeyboardRecord.h"

#define LUMOVA_EXPORT __attribute__((visibility("default")))

inline constexpr int HC_ACTION = 0;

// 1 when the key event is swallowed; otherwise the next hook's answer (0:
// there is none).
LUMOVA_EXPORT LRESULT keyboard_proc(int code, WPARAM type, LPARAM info);

// Installs the lock for all programs of the desktop when none is installed
// and `window` is not null; true when a lock is installed afterwards. A
// second call keeps the first lock and window.
LUMOVA_EXPORT bool winkill_install_hook(HWND window);

// Removes the lock; true when none is installed afterwards.
LUMOVA_EXPORT bool winkill_remove_hook();

// The seen flags, for tests and diagnostics.
bool KeyboardLockCtrlSeen();
bool KeyboardLockAltSeen();
