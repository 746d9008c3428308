#pragma once

// Messages the uninstall engine posts to the uninstaller's window.

#include "platform/window/Messages.h"

// wParam steps done, lParam steps in total.
inline constexpr UINT WM_UNINSTALL_PROGRESS = WM_USER + 1;
// wParam and lParam 0.
inline constexpr UINT WM_UNINSTALL_DONE = WM_USER + 2;
