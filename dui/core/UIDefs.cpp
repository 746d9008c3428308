/*
 * Computes the overlap of two rectangles for the toolkit's shared definitions.
 */
#include "dui/core/UIDefs.h"

#include <algorithm>

bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that only touch, or are disjoint, give no intersection and an all-zero rectangle.
  if (r.left >= r.right || r.top >= r.bottom) {
    if (out != nullptr) *out = RECT{};
    return false;
  }
  if (out != nullptr) *out = r;
  return true;
}
