/*
 * Computes child rectangles for box, fill and tab layouts from plain LayoutItem records. LayoutBox
 * serves both box directions: Axis maps "main" and "cross" lengths, limits and padding onto x or
 * y. LayoutBox makes two passes. The first sums fixed lengths, padding and gaps to find what
 * flexible children share, and the second places each participant in order. Floating items skip
 * the flow and go through FloatRect. Hidden ones keep an empty rectangle at the box origin.
 */
#include "dui/core/Layout.h"

#include <algorithm>

namespace dui {
namespace {

// A minimum of 0 or less means none and is not applied. The maximum is applied last, so it wins
// over the minimum: Clamp(5, 10, 8) raises 5 to 10, then lowers it to 8.
int Clamp(int value, int minimum, int maximum) {
  if (minimum > 0) value = std::max(value, minimum);
  return std::min(value, maximum);
}

// One axis of a box layout. "Main" is the direction the children follow,
// "cross" the other one; the accessors pick the fields for each direction.
struct Axis {
  bool horizontal;
  // A negative estimate falls back to the fixed size. An estimate of 0 or more overrides it, so an
  // estimate of 0 makes the item flexible along the main axis.
  int MainFixed(const LayoutItem& i) const {
    int asked = horizontal ? i.estimate.cx : i.estimate.cy;
    return asked >= 0 ? asked : (horizontal ? i.fixed.cx : i.fixed.cy);
  }
  int CrossFixed(const LayoutItem& i) const { return horizontal ? i.fixed.cy : i.fixed.cx; }
  int MainMin(const LayoutItem& i) const { return horizontal ? i.minSize.cx : i.minSize.cy; }
  int MainMax(const LayoutItem& i) const { return horizontal ? i.maxSize.cx : i.maxSize.cy; }
  int CrossMin(const LayoutItem& i) const { return horizontal ? i.minSize.cy : i.minSize.cx; }
  int CrossMax(const LayoutItem& i) const { return horizontal ? i.maxSize.cy : i.maxSize.cx; }
  int PadStart(const LayoutItem& i) const { return horizontal ? i.padding.left : i.padding.top; }
  int PadEnd(const LayoutItem& i) const { return horizontal ? i.padding.right : i.padding.bottom; }
  int CrossPadStart(const LayoutItem& i) const { return horizontal ? i.padding.top : i.padding.left; }
  int CrossPadEnd(const LayoutItem& i) const { return horizontal ? i.padding.bottom : i.padding.right; }
  int MainLength(const RECT& r) const { return horizontal ? RectWidth(r) : RectHeight(r); }
  int CrossLength(const RECT& r) const { return horizontal ? RectHeight(r) : RectWidth(r); }
  int MainStart(const RECT& r) const { return horizontal ? r.left : r.top; }
  int CrossStart(const RECT& r) const { return horizontal ? r.top : r.left; }
  RECT Make(int mainStart, int mainLength, int crossStart, int crossLength) const {
    return horizontal ? RECT{mainStart, crossStart, mainStart + mainLength, crossStart + crossLength}
                      : RECT{crossStart, mainStart, crossStart + crossLength, mainStart + mainLength};
  }
};

bool TakesPart(const LayoutItem& item) { return item.visible && !item.isFloat; }

std::vector<RECT> LayoutBox(const RECT& box, int childPadding, const std::vector<LayoutItem>& items, Axis axis) {
  // Every slot starts as an empty rectangle at the box origin, and hidden items keep it.
  std::vector<RECT> rects(items.size(), RECT{box.left, box.top, box.left, box.top});
  int fixedTotal = 0;
  int flexibleCount = 0;
  int participants = 0;
  for (const auto& item : items) {
    if (!TakesPart(item)) continue;
    ++participants;
    int length = axis.MainFixed(item);
    // A main length of 0 marks a flexible child. Its padding is still counted as fixed space just
    // below.
    if (length == 0) {
      ++flexibleCount;
    } else {
      fixedTotal += Clamp(length, axis.MainMin(item), axis.MainMax(item));
    }
    fixedTotal += axis.PadStart(item) + axis.PadEnd(item);
  }
  // Gaps go only between participants: three children with a child padding of 4 add 8.
  if (participants > 1) fixedTotal += childPadding * (participants - 1);
  // Never negative, so in an overfull box flexible children get 0 and end at their minimum through
  // Clamp.
  int remaining = std::max(0, axis.MainLength(box) - fixedTotal);
  // Integer division: 100 pixels among 3 flexible children gives a share of 33.
  int share = flexibleCount > 0 ? remaining / flexibleCount : 0;

  int position = axis.MainStart(box);
  int flexibleSeen = 0;
  for (size_t index = 0; index < items.size(); ++index) {
    const auto& item = items[index];
    if (!item.visible) continue;
    // Floating items take no part in the flow: they neither advance the position nor add a gap.
    if (item.isFloat) {
      rects[index] = FloatRect(box, item);
      continue;
    }
    int length = axis.MainFixed(item);
    if (length == 0) {
      ++flexibleSeen;
      // The last flexible child takes the rounding remainder: 100 among 3 gives 33, 33 and 100 -
      // 66 = 34.
      length = flexibleSeen == flexibleCount ? remaining - share * (flexibleCount - 1) : share;
    }
    // Clamping happens after sharing. A child held at its minimum or maximum does not pass the
    // difference on, so the row may overflow or fall short of the box.
    length = std::max(0, Clamp(length, axis.MainMin(item), axis.MainMax(item)));
    int cross = axis.CrossFixed(item);
    // A cross size of 0 fills the box across, less the item's cross padding at both ends.
    if (cross == 0) cross = axis.CrossLength(box) - axis.CrossPadStart(item) - axis.CrossPadEnd(item);
    cross = std::max(0, Clamp(cross, axis.CrossMin(item), axis.CrossMax(item)));
    rects[index] =
        axis.Make(position + axis.PadStart(item), length, axis.CrossStart(box) + axis.CrossPadStart(item), cross);
    // The gap is added after every placed child, the last included. It only moves where a
    // following child would start.
    position += axis.PadStart(item) + length + axis.PadEnd(item) + childPadding;
  }
  return rects;
}

}  // namespace

// Insets larger than the rectangle give right < left. LayoutTab later turns such negative widths
// into 0 through std::max.
RECT InsetRect(const RECT& rect, const RECT& inset) {
  return RECT{rect.left + inset.left, rect.top + inset.top, rect.right - inset.right, rect.bottom - inset.bottom};
}

std::vector<RECT> LayoutHorizontal(const RECT& box, int childPadding, const std::vector<LayoutItem>& items) {
  return LayoutBox(box, childPadding, items, Axis{true});
}

std::vector<RECT> LayoutVertical(const RECT& box, int childPadding, const std::vector<LayoutItem>& items) {
  return LayoutBox(box, childPadding, items, Axis{false});
}

std::vector<RECT> LayoutFill(const RECT& box, const std::vector<LayoutItem>& items) {
  // Floating items are placed by FloatRect, and hidden ones keep the empty origin rectangle.
  std::vector<RECT> rects(items.size(), RECT{box.left, box.top, box.left, box.top});
  for (size_t index = 0; index < items.size(); ++index) {
    if (!items[index].visible) continue;
    rects[index] = items[index].isFloat ? FloatRect(box, items[index]) : box;
  }
  return rects;
}

std::vector<RECT> LayoutTab(const RECT& box, int selected, const std::vector<LayoutItem>& items) {
  std::vector<RECT> rects(items.size(), RECT{box.left, box.top, box.left, box.top});
  for (size_t index = 0; index < items.size(); ++index) {
    const auto& item = items[index];
    if (!item.visible) continue;
    if (item.isFloat) {
      rects[index] = FloatRect(box, item);
      continue;
    }
    // Non-floating items other than the selected one keep the empty rectangle. A selection of -1
    // or one past the end places none of them.
    if (static_cast<int>(index) != selected) continue;
    RECT inner = InsetRect(box, item.padding);
    // As in Axis::MainFixed, a non-negative estimate overrides the fixed size on each axis.
    SIZE asked{item.estimate.cx >= 0 ? item.estimate.cx : item.fixed.cx,
               item.estimate.cy >= 0 ? item.estimate.cy : item.fixed.cy};
    // A size of 0 on an axis fills the padded inner rectangle along that axis.
    int width = asked.cx != 0 ? asked.cx : RectWidth(inner);
    int height = asked.cy != 0 ? asked.cy : RectHeight(inner);
    width = std::max(0, Clamp(width, item.minSize.cx, item.maxSize.cx));
    height = std::max(0, Clamp(height, item.minSize.cy, item.maxSize.cy));
    rects[index] = RECT{inner.left, inner.top, inner.left + width, inner.top + height};
  }
  return rects;
}

RECT FloatRect(const RECT& box, const LayoutItem& item) {
  int width = item.fixed.cx;
  int height = item.fixed.cy;
  // A negative offset places the right edge: in a box from 0 to 200, with cx = -10 and a width of
  // 30, left = 200 - 10 - 30 = 160 and right = 190. With cx = 0 the item sits flush at the left
  // edge.
  int left = item.floatXY.cx >= 0 ? box.left + item.floatXY.cx : box.right + item.floatXY.cx - width;
  int top = item.floatXY.cy >= 0 ? box.top + item.floatXY.cy : box.bottom + item.floatXY.cy - height;
  return RECT{left, top, left + width, top + height};
}

}  // namespace dui
