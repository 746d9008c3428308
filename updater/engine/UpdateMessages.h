#pragma once

// The messages the update engine posts to the update window, and its request.

#include "platform/types.h"

// wParam: index of the file just handled, or bytes of the package so far;
// lParam: number of files to fetch, or the package's size (-1 unknown).
inline constexpr UINT WM_UPDATE_PROGRESS = 0x466;
// wParam: the update kind; lParam: 1.
inline constexpr UINT WM_UPDATE_DONE = 0x467;

inline constexpr int kUpdateRequestCode = 100;
