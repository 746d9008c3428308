#pragma once

// Where and how a text is drawn for a set of DrawText style bits, as free
// functions on plain data. Widths come from a measuring function so that the
// rules can be checked without fonts.

#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace dui {

using MeasureText = std::function<int(std::u16string_view)>;

// The text cut at its end so that it, with "..." appended, fits `maxWidth`;
// the text itself when it fits. At least the ellipsis is kept, as DrawText
// does.
std::u16string ElideEnd(const std::u16string& text, int maxWidth, const MeasureText& measure);

// Without DT_NOPREFIX an ampersand marks the next character (a mnemonic) and
// is not drawn; "&&" draws one ampersand.
std::u16string StripPrefix(const std::u16string& text);

// The rectangle a single line of `size` occupies inside `box`: DT_CENTER and
// DT_RIGHT place it across; DT_VCENTER and DT_BOTTOM place it down, but only
// with DT_SINGLELINE (DrawText ignores them for multi-line text).
RECT PlaceTextLine(const RECT& box, SIZE size, UINT style);

}  // namespace dui
