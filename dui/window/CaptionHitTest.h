#pragma once

// The window hit test of the toolkit's windows as free functions on plain
// data: which sizing edge or caption a client point is on. Points are in
// client coordinates.

#include "platform/types.h"

namespace dui {

// HTTOPLEFT ... HTBOTTOMRIGHT when the point lies on a sizing edge given by
// the size box; HTNOWHERE otherwise.
LRESULT SizeBoxHitTest(POINT pt, const RECT& client, const RECT& sizeBox);

// True for the classes that take the mouse themselves inside a caption:
// "ButtonUI", "OptionUI" and "TextUI" (compared without regard to case).
bool IsPlainCaptionInputClass(const char16_t* controlClass);

// The toolkit's hit test: sizing edges (unless maximised), then HTCAPTION
// where the caption rectangle {left, top, right, bottom} covers the point
// (left and right measured in from the client's sides, top and bottom from
// its top) and a control other than an input control lies under it;
// otherwise HTCLIENT. `controlClass` is the class of the control under the
// point, null when there is none.
LRESULT PlainCaptionHitTest(POINT pt, const RECT& client, const RECT& sizeBox, const RECT& caption, bool zoomed,
                            const char16_t* controlClass);

}  // namespace dui
