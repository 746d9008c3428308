#pragma once

// Pieces the setup programs' windows share: the captionless popup style,
// the skin's close button, the floating close box of the top-right corner,
// and texts formatted with the brand name. GUI thread (BrandText: any).

#include "dui/controls/CButtonUI.h"
#include "platform/text/CString.h"
#include "platform/types.h"

class CContainerUI;
class CPaintManagerUI;

// How the setup programs create their main window: WS_VISIBLE with
// WS_OVERLAPPEDWINDOW, and WS_EX_WINDOWEDGE (the creation turns it into a
// captionless popup).
inline constexpr DWORD kSetupWindowStyle = 0x10000000 | 0x00CF0000;
inline constexpr DWORD kSetupWindowExStyle = 0x00000100;

// Clears caption, thick frame, minimise and maximise boxes and sets popup
// and clipping, as each setup window does when it is created.
void ApplySetupPopupStyle(HWND window);

// Gives the manager's window the size width × height, keeping its top-left
// corner, and makes that size its minimum and its maximum too: a setup
// window keeps the size of the page it shows, and a window manager can
// neither maximise nor resize it. Called at creation and at every change of
// page height.
void HoldSetupWindowSize(CPaintManagerUI& manager, int width, int height);

// A 20 × 20 button with the two frames of "close.png" and the tooltip "关闭".
CButtonUI* MakeSetupCloseButton(const char16_t* name);

// A floating 20 × 20 box `rightMargin` pixels from the right edge and 5 from
// the top, holding the close button "btnClose".
CContainerUI* MakeFloatingCloseBox(int rightMargin);

// `format` (one %s) filled with the configured brand name.
CString BrandText(const char16_t* format);
