#pragma once

// The toolkit's layout rules as free functions on plain data, so that they
// can be checked without a window. A box lays its visible, non-floating
// children out in a row (horizontal) or column (vertical): each child takes
// its fixed size plus its padding; children without a fixed size share what
// is left equally (the last of them takes the remainder), within their
// minimum and maximum. Across the box, a child without a fixed size fills the
// box less its padding; one with a fixed size keeps it, aligned to the start.

#include <vector>

#include "platform/types.h"

namespace dui {

struct LayoutItem {
  SIZE fixed;            // 0 = flexible along that axis
  RECT padding;
  SIZE minSize;          // 0 = none
  SIZE maxSize{9999, 9999};
  bool visible = true;
  bool isFloat = false;
  SIZE floatXY;          // position of a floating item (negative: from the right/bottom)
};

RECT InsetRect(const RECT& rect, const RECT& inset);

// Rectangles for every item, in order; items that are hidden get an empty
// rectangle at the box's origin; floating items are placed by FloatRect.
std::vector<RECT> LayoutHorizontal(const RECT& box, int childPadding, const std::vector<LayoutItem>& items);
std::vector<RECT> LayoutVertical(const RECT& box, int childPadding, const std::vector<LayoutItem>& items);

// A plain container: every visible non-floating item fills the box.
std::vector<RECT> LayoutFill(const RECT& box, const std::vector<LayoutItem>& items);

// A tab layout: only the selected item is placed, inside its padding, at its
// fixed size (or filling the box along a flexible axis).
std::vector<RECT> LayoutTab(const RECT& box, int selected, const std::vector<LayoutItem>& items);

// A floating item's rectangle: at floatXY from the box's top left corner; a
// negative x counts from the right edge, a negative y from the bottom.
RECT FloatRect(const RECT& box, const LayoutItem& item);

}  // namespace dui
