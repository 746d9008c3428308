#pragma once

#include "dui/controls/CButtonUI.h"

// A new button with that name, text, text colour and font, its text centred
// on one line with an end ellipsis (style 0x8025), and the fixed width and
// height when each is at least 1.
CButtonUI* CreateTextButton(const CString& name, const CString& text, DWORD textColor, int font, int width, int height);
