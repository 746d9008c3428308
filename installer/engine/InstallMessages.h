#pragma once

// Messages the install engine posts to the installer's window.

#include "platform/types.h"

// After each unpacked file: wParam the entry's index among all entries
// (folders included), lParam the number of entries.
inline constexpr UINT WM_INSTALL_PROGRESS = 0x7F2;
// After everything: wParam and lParam 0; or wParam kInstallFailed and lParam
// the id under which the text the user must see waits in the text hand-off
// table (the installation stopped, nothing was registered).
inline constexpr UINT WM_INSTALL_DONE = 0x7F3;
// Routed like the two above and ignored.
inline constexpr UINT WM_INSTALL_RESERVED = 0x7F4;

inline constexpr WPARAM kInstallFailed = 1;
