#pragma once

// The base dialog's hit test as a free function on plain data. The caption
// is the union of two bands built from the caption rectangle {left, top,
// right, bottom}: a vertical band from client.left + left to client.left +
// right over the whole height, and a horizontal band from client.top + top to
// client.top + bottom over the whole width (each including its left or top
// edge). Inside, a control that is not an input control makes the point a
// caption; sizing edges come first unless the window is maximised.

#include "platform/types.h"

// True for "ButtonUI", "OptionUI", "TextUI", "EditUI", "ComboUI",
// "ComboBoxUI", "RichEditUI" and "ZNetImgUI" (compared without regard to
// case).
bool IsDialogInputClass(const char16_t* controlClass);

LRESULT DialogCaptionHitTest(POINT pt, const RECT& client, const RECT& sizeBox, const RECT& caption, bool zoomed,
                             const char16_t* controlClass);
