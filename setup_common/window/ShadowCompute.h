#pragma once

// The drop shadow computed from a window's outline, as plain pixel work so
// that it can be checked without a window. Pixels are premultiplied ARGB
// words (alpha in the top byte, then red, green, blue), rows top down.

#include <cstdint>
#include <vector>

namespace Velnix {

struct ShadowParams {
  int darkness = 150;  // alpha of the darkest pixel, 0-255
  int sharpness = 5;   // width of the soft border
  int size = 0;        // how far the shadow reaches beyond the window
  int xOffset = 5;
  int yOffset = 5;
  std::uint32_t color = 0;  // 0x00RRGGBB
};

// One row of the window's outline: the columns [start, end); empty when
// start >= end.
struct ShadowSpan {
  int start = 0;
  int end = 0;
  bool IsEmpty() const { return start >= end; }
};

// The premultiplied pixel of `color` at `alpha`.
std::uint32_t ShadowPixel(std::uint32_t color, int alpha);

// Fills `pixels`, (W + 2s) × (H + 2s) words for a window of W × H, with the
// shadow of a window whose outline is `windowRows` (one span per window row,
// in window coordinates). Pixels under the window itself stay 0.
void ComputeShadow(const ShadowParams& params, int windowWidth, int windowHeight,
                   const std::vector<ShadowSpan>& windowRows, std::vector<std::uint32_t>& pixels);

// The outline of a plain rectangular window.
std::vector<ShadowSpan> RectangleRows(int width, int height);

}  // namespace Velnix
