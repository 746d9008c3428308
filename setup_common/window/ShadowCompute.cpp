#include "setup_common/window/ShadowCompute.h"

#include <algorithm>
#include <cmath>

namespace Velnix {

namespace {

// The window's rows moved into the shadow bitmap: shifted right by the size,
// with `size` empty rows above and below.
std::vector<ShadowSpan> ShadowRows(const std::vector<ShadowSpan>& windowRows, int size) {
  std::vector<ShadowSpan> rows(static_cast<std::size_t>(size), ShadowSpan{});
  for (const ShadowSpan& row : windowRows) {
    rows.push_back(row.IsEmpty() ? ShadowSpan{} : ShadowSpan{row.start + size, row.end + size});
  }
  rows.insert(rows.end(), static_cast<std::size_t>(size), ShadowSpan{});
  return rows;
}

// Each row's start becomes the largest start of it and its neighbours plus 1,
// its end the smallest end minus 1: the outline shrinks by one pixel. Beyond
// the bitmap lie empty rows, so the outline shrinks from above and below too.
void ShrinkOnce(std::vector<ShadowSpan>& rows) {
  std::vector<ShadowSpan> old = rows;
  const int count = static_cast<int>(rows.size());
  for (int i = 0; i < count; ++i) {
    int start = old[i].start;
    int end = old[i].end;
    for (int j : {i - 1, i + 1}) {
      const ShadowSpan neighbour = j < 0 || j >= count ? ShadowSpan{} : old[j];
      start = std::max(start, neighbour.start);
      end = std::min(end, neighbour.end);
    }
    rows[i] = ShadowSpan{start + 1, end - 1};
  }
}

struct Kernel {
  int radius = 0;
  std::vector<std::uint32_t> cells;  // (2 radius + 1)² pixels
  std::uint32_t At(int dx, int dy) const {
    const int side = 2 * radius + 1;
    return cells[static_cast<std::size_t>((dy + radius) * side + dx + radius)];
  }
};

Kernel MakeKernel(const ShadowParams& p) {
  Kernel kernel;
  kernel.radius = std::max(p.sharpness, p.size);
  const int side = 2 * kernel.radius + 1;
  const double solid = p.size > p.sharpness ? p.size - p.sharpness : 0;
  kernel.cells.resize(static_cast<std::size_t>(side * side));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x - kernel.radius, y - kernel.radius);
      int alpha = 0;
      if (d < solid) {
        alpha = p.darkness;
      } else if (d <= kernel.radius) {
        alpha = static_cast<int>((1.0 - (d - solid) / (p.sharpness + 1)) * p.darkness);
      }
      kernel.cells[static_cast<std::size_t>(y * side + x)] = ShadowPixel(p.color, std::max(alpha, 0));
    }
  }
  return kernel;
}

class ShadowCanvas {
 public:
  ShadowCanvas(std::vector<std::uint32_t>& pixels, int width, int height)
      : m_pixels(pixels), m_width(width), m_height(height) {}

  // Keeps per pixel the larger of the old value and the kernel's.
  void Stamp(const Kernel& kernel, int cx, int cy) {
    for (int dy = -kernel.radius; dy <= kernel.radius; ++dy) {
      for (int dx = -kernel.radius; dx <= kernel.radius; ++dx) {
        std::uint32_t* pixel = At(cx + dx, cy + dy);
        if (pixel != nullptr) *pixel = std::max(*pixel, kernel.At(dx, dy));
      }
    }
  }

  void Fill(int y, int from, int to, std::uint32_t value) {
    for (int x = from; x < to; ++x) {
      std::uint32_t* pixel = At(x, y);
      if (pixel != nullptr) *pixel = value;
    }
  }

 private:
  std::uint32_t* At(int x, int y) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
    return &m_pixels[static_cast<std::size_t>(y) * m_width + x];
  }

  std::vector<std::uint32_t>& m_pixels;
  int m_width;
  int m_height;
};

// Stamps the kernel along the left and right edge bands of every row that
// lies at least one kernel radius inside the bitmap.
void StampEdges(ShadowCanvas& canvas, const std::vector<ShadowSpan>& rows, const Kernel& kernel) {
  const int count = static_cast<int>(rows.size());
  for (int y = kernel.radius; y < count - kernel.radius; ++y) {
    const ShadowSpan& row = rows[y];
    if (row.IsEmpty()) continue;
    const ShadowSpan& above = rows[y - 1];
    const ShadowSpan& below = rows[y + 1];
    const int leftEnd = std::min(std::max(above.start, below.start) + 1, row.end);
    for (int x = row.start; x < leftEnd; ++x) canvas.Stamp(kernel, x, y);
    const int rightStart = std::max(std::min(above.end, below.end) - 1, row.start);
    for (int x = rightStart; x < row.end; ++x) canvas.Stamp(kernel, x, y);
  }
}

}  // namespace

std::uint32_t ShadowPixel(std::uint32_t color, int alpha) {
  const std::uint32_t a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
  const std::uint32_t r = ((color >> 16) & 0xFF) * a / 255;
  const std::uint32_t g = ((color >> 8) & 0xFF) * a / 255;
  const std::uint32_t b = (color & 0xFF) * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

std::vector<ShadowSpan> RectangleRows(int width, int height) {
  return std::vector<ShadowSpan>(static_cast<std::size_t>(std::max(height, 0)), ShadowSpan{0, width});
}

void ComputeShadow(const ShadowParams& p, int windowWidth, int windowHeight, const std::vector<ShadowSpan>& windowRows,
                   std::vector<std::uint32_t>& pixels) {
  const int width = windowWidth + 2 * p.size;
  const int height = windowHeight + 2 * p.size;
  if (width <= 0 || height <= 0) return;
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  ShadowCanvas canvas(pixels, width, height);

  std::vector<ShadowSpan> rows = ShadowRows(windowRows, p.size);
  rows.resize(static_cast<std::size_t>(height));
  for (int i = p.size; i < p.sharpness; ++i) ShrinkOnce(rows);

  StampEdges(canvas, rows, MakeKernel(p));

  const std::uint32_t full = ShadowPixel(p.color, p.darkness);
  for (int y = 0; y < height; ++y) {
    if (!rows[y].IsEmpty()) canvas.Fill(y, rows[y].start, rows[y].end, full);
  }

  // A translucent window must not show its own shadow through itself.
  for (int y = 0; y < static_cast<int>(windowRows.size()); ++y) {
    const ShadowSpan& row = windowRows[y];
    if (row.IsEmpty()) continue;
    const int shift = p.size;
    canvas.Fill(y + shift - p.yOffset, row.start + shift - p.xOffset, row.end + shift - p.xOffset, 0);
  }
}

}  // namespace Velnix
