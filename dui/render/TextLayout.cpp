/*
 * Provides free helpers for DrawText-style layout: trimming a line with an ellipsis using a
 * caller-supplied width measure, removing mnemonic ampersands, and placing one line in a box by
 * its style bits.
 */
#include "dui/render/TextLayout.h"

#include "dui/core/UIDefs.h"

namespace dui {

std::u16string ElideEnd(const std::u16string& text, int maxWidth, const MeasureText& measure) {
  if (measure(text) <= maxWidth) return text;
  const std::u16string ellipsis = u"...";
  // Binary search for the longest prefix that fits with the ellipsis.
  size_t low = 0;
  size_t high = text.size();
  while (low < high) {
    // Rounding the middle up lets the search end when low and high are one apart. With low 2 and
    // high 3, middle is 3; a failing test sets high to 2 and the loop stops. Low stays 0 if
    // nothing fits, which leaves just the ellipsis.
    size_t middle = (low + high + 1) / 2;
    if (measure(text.substr(0, middle) + ellipsis) <= maxWidth) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // Never split a surrogate pair.
  if (low > 0 && low < text.size() && text[low] >= 0xDC00 && text[low] <= 0xDFFF) --low;
  return text.substr(0, low) + ellipsis;
}

std::u16string StripPrefix(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      // The character after '&' is copied as it is, so "&&" yields one '&'. A lone '&' at the end
      // is dropped.
      if (i + 1 < text.size()) out += text[++i];
      continue;
    }
    out += text[i];
  }
  return out;
}

RECT PlaceTextLine(const RECT& box, SIZE size, UINT style) {
  int left = box.left;
  if (style & DT_CENTER) {
    // Integer division truncates: a 7-pixel line in a 10-pixel box starts 1 pixel in. A 13-pixel
    // line gets -1 and overhangs both sides.
    left = box.left + (RectWidth(box) - size.cx) / 2;
  } else if (style & DT_RIGHT) {
    left = box.right - size.cx;
  }
  int top = box.top;
  if (style & DT_SINGLELINE) {
    if (style & DT_VCENTER) {
      top = box.top + (RectHeight(box) - size.cy) / 2;
    } else if (style & DT_BOTTOM) {
      top = box.bottom - size.cy;
    }
  }
  return RECT{left, top, left + size.cx, top + size.cy};
}

}  // namespace dui
