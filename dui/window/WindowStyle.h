#pragma once

// Window style bits as the system's code sets them, and the style word of a
// toolkit window. The toolkit's windows draw their own frame, so on this
// desktop only WS_VISIBLE, WS_CHILD and WS_EX_TOOLWINDOW change what happens
// (a tool window, made one before it is first shown, has no taskbar entry);
// the others are kept for code that reads them back.

#include "platform/types.h"

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// A rich edit's vertical scroll bar (CRichEditUI::SetWinStyle).
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

constexpr UINT IDOK = 1;
constexpr UINT IDCANCEL = 2;

// The style words of a toolkit window; 0 for other windows. GUI thread.
DWORD GetWindowLong(HWND hwnd, int index);
DWORD SetWindowLong(HWND hwnd, int index, DWORD value);
