#pragma once

// The exam client's exit state: whether the main window may close. Written
// by the exit-password dialog, the page's "examexit" request and the
// completion page; read by the main window's close handling.

inline constexpr int kExitStateNone = 0;
inline constexpr int kExitStateAllowed = 1;
inline constexpr int kExitStateDialogOpen = 2;

// The process-wide value, kExitStateNone at start.
int GetExitState();
void SetExitState(int state);
