#pragma once

// The handful of Windows-shaped value types that the system's code is written
// in. They are plain C++ types here; nothing of Win32 is behind them.

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;

// Message parameters are pointer-sized and signed, so that -1 stays negative
// and a pointer (WM_COPYDATA) still fits.
using WPARAM = std::intptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window handle is an opaque key into the window layer's table of live
// windows; it is never dereferenced.
struct HWND__;
using HWND = HWND__*;

// A module handle names a program or library whose embedded resources and
// version record can be looked up.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct POINT {
  int x = 0;
  int y = 0;
};

struct SIZE {
  int cx = 0;
  int cy = 0;
};

struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }
