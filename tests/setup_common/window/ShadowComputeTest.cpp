// The computed drop shadow on plain pixels.

#include "setup_common/window/ShadowCompute.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Velnix::ComputeShadow;
using Velnix::RectangleRows;
using Velnix::ShadowParams;
using Velnix::ShadowPixel;

// The fall-off of the soft border at distance d, g being the solid core.
int Fade(double d, double g, int sharpness, int darkness) {
  return static_cast<int>((1.0 - (d - g) / (sharpness + 1)) * darkness);
}

int AlphaAt(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
  return static_cast<int>(pixels[static_cast<std::size_t>(y) * width + x] >> 24);
}

TEST(ShadowCompute, PixelsArePremultipliedWithRedHighest) {
  EXPECT_EQ(ShadowPixel(0x000000, 150), 0x96000000u);
  EXPECT_EQ(ShadowPixel(0xFF8000, 255), 0xFFFF8000u);
  EXPECT_EQ(ShadowPixel(0xFF8000, 51), 0x33331900u);
  EXPECT_EQ(ShadowPixel(0xFFFFFF, 0), 0u);
}

// A 100 × 100 window, size 0, sharpness 5, darkness 150, offsets 5 and 5:
// the outline shrinks five times, the shadow shows only right of and below
// the window, and nothing under the window itself.
TEST(ShadowCompute, RectangularWindowWithoutSizeShowsOnlyBesideTheWindow) {
  ShadowParams params;
  std::vector<std::uint32_t> pixels;
  ComputeShadow(params, 100, 100, RectangleRows(100, 100), pixels);
  ASSERT_EQ(pixels.size(), 100u * 100u);
  // Under the window (shadow coordinates 0..94 on both axes): transparent.
  for (int y = 0; y < 95; ++y) {
    for (int x = 0; x < 95; ++x) ASSERT_EQ(pixels[y * 100 + x], 0u) << x << "," << y;
  }
  // Right of the window: the edge of the shrunk outline (column 94) carries
  // the full darkness, fading by 1 / (sharpness + 1) a pixel.
  EXPECT_EQ(AlphaAt(pixels, 100, 95, 50), Fade(1, 0, 5, 150));
  EXPECT_EQ(AlphaAt(pixels, 100, 97, 50), Fade(3, 0, 5, 150));
  EXPECT_EQ(AlphaAt(pixels, 100, 99, 50), Fade(5, 0, 5, 150));
  // Below the window, the same fall-off.
  EXPECT_EQ(AlphaAt(pixels, 100, 50, 95), Fade(1, 0, 5, 150));
  EXPECT_EQ(AlphaAt(pixels, 100, 50, 99), Fade(5, 0, 5, 150));
  // The corner fades along the distance from the outline's corner (94, 94).
  EXPECT_EQ(AlphaAt(pixels, 100, 97, 97), Fade(std::hypot(3, 3), 0, 5, 150));
  // The outline was shrunk away from the left end: below the window's first
  // column the fall-off no longer reaches.
  EXPECT_EQ(AlphaAt(pixels, 100, 0, 97), 0);
}

TEST(ShadowCompute, SizeLargerThanSharpnessKeepsASolidCore) {
  ShadowParams params;
  params.size = 10;
  params.sharpness = 4;
  params.xOffset = 0;
  params.yOffset = 0;
  std::vector<std::uint32_t> pixels;
  ComputeShadow(params, 40, 30, RectangleRows(40, 30), pixels);
  const int width = 60;
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * 50));
  // Under the window: nothing; within size − sharpness of it: full darkness;
  // beyond it: fading towards the bitmap's edge.
  EXPECT_EQ(AlphaAt(pixels, width, 30, 25), 0);
  EXPECT_EQ(AlphaAt(pixels, width, 5, 25), 150);
  EXPECT_EQ(AlphaAt(pixels, width, 2, 25), Fade(8, 6, 4, 150));
  EXPECT_EQ(AlphaAt(pixels, width, 0, 25), Fade(10, 6, 4, 150));
}

TEST(ShadowCompute, EmptyWindowGivesNoPixels) {
  std::vector<std::uint32_t> pixels{1, 2, 3};
  ComputeShadow(ShadowParams{}, 0, 0, {}, pixels);
  EXPECT_EQ(pixels.size(), 3u);  // untouched: there is no bitmap to fill
}

}  // namespace
