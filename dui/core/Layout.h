#pragma once

// The toolkit's layout rules as free functions on plain data, so that they
// can be checked without a window. A box lays its visible, non-floating
// children out in a row (horizontal) or column (vertical): each child takes
// the size it asks for (its fixed size, or a label's text height) plus its
// padding; children that ask for nothing share what is left equally (the
// last of them takes the remainder), within their minimum and maximum.
// Across the box only a fixed size counts: a child without one fills the box
// less its padding (a label in a row is as high as the row, its text centred
// there); one with a fixed size keeps it, aligned to the start.

#include <vector>

#include "platform/types.h"

namespace dui {

struct LayoutItem {
  SIZE fixed;             // the fixed size; 0 = flexible along that axis
  SIZE estimate{-1, -1};  // what it asks for along a box's direction when that
                          // is not its fixed size (a label's text height); -1 = fixed
  RECT padding;
  SIZE minSize;  // 0 = none
  SIZE maxSize{9999, 9999};
  bool visible = true;
  bool isFloat = false;
  SIZE floatXY;  // position of a floating item (negative: see FloatRect)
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

// A floating item's rectangle at its fixed size. A positive or zero x is the
// distance of its left edge from the box's left edge; a negative x counts
// from the box's right edge to the item's right edge: (-1, 1) puts the right
// edge 1 pixel inside the box's. Likewise y: the top edge from the box's
// top, or, negative, the bottom edge from the box's bottom.
RECT FloatRect(const RECT& box, const LayoutItem& item);

}  // namespace dui
