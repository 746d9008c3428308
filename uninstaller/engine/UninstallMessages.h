#pragma once

// Messages the uninstall engine posts to the uninstaller's window.

#include "platform/window/Messages.h"

// wParam steps done, lParam steps in total.
inline constexpr UINT WM_UNINSTALL_PROGRESS = WM_USER + 1;
// wParam 0, or kUninstallFolderLeft; lParam 0.
inline constexpr UINT WM_UNINSTALL_DONE = WM_USER + 2;
// WM_UNINSTALL_DONE's wParam when the registered install folder was left
// whole because it is not the installation the installer recorded there.
inline constexpr WPARAM kUninstallFolderLeft = 1;
