/*
 * Checks the box layout functions against hand-worked rectangles: horizontal and vertical boxes,
 * floating items, and tab and fill containers. Each case builds items through Fixed or Filler and
 * compares every returned rectangle field by field. The numbers encode the rules. Fixed sizes and
 * paddings are taken first along the main axis, and flexible items share what is left. A cross
 * size of 0 fills the box, and negative float offsets count from the box's far edges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dui/core/Layout.h"

using dui::LayoutItem;

namespace {

// A size of 0 on an axis leaves that axis to the box: a cy of 0 in a row fills the row's height,
// as a cx of 0 in a column fills its width.
LayoutItem Fixed(int cx, int cy, RECT padding = {}) {
  LayoutItem item;
  item.fixed = SIZE{cx, cy};
  item.padding = padding;
  return item;
}

LayoutItem Filler() { return LayoutItem{}; }

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct BoxCase {
  const char* name;
  RECT box;
  int childPadding;
  std::vector<LayoutItem> items;
  std::vector<RECT> expected;
};

// Worked cases: with two fillers in 101 pixels, 101 - 20 = 81 is left, each filler gets 40, and
// the last also takes the odd pixel (60..101). With padding, the button runs 10 + 3 = 13 to 63,
// then its right padding 7 and the child padding 5 start the filler at 75.
TEST(Layout, HorizontalBoxesShareTheRestAmongFlexibleChildren) {
  LayoutItem hidden = Fixed(50, 10);
  hidden.visible = false;
  LayoutItem floating = Fixed(30, 20);
  floating.isFloat = true;
  floating.floatXY = SIZE{-40, 5};
  LayoutItem clamped = Filler();
  clamped.maxSize = SIZE{30, 9999};
  const std::vector<BoxCase> cases = {
      {"filler, button, button: the filler takes the rest",
       {0, 0, 300, 30},
       0,
       {Filler(), Fixed(30, 28), Fixed(30, 28)},
       {{0, 0, 240, 30}, {240, 0, 270, 28}, {270, 0, 300, 28}}},
      {"two fillers split evenly, the last takes the odd pixel",
       {0, 0, 101, 10},
       0,
       {Filler(), Fixed(20, 0), Filler()},
       {{0, 0, 40, 10}, {40, 0, 60, 10}, {60, 0, 101, 10}}},
      {"padding and child padding count as fixed",
       {10, 10, 210, 60},
       5,
       {Fixed(50, 20, {3, 4, 7, 0}), Filler()},
       {{13, 14, 63, 34}, {75, 10, 210, 60}}},
      {"hidden children take no room; a negative x puts a floating one's right edge inside the box's",
       {0, 0, 200, 50},
       0,
       {hidden, Filler(), floating},
       {{0, 0, 0, 0}, {0, 0, 200, 50}, {130, 5, 160, 25}}},
      {"a flexible child stays within its maximum",
       {0, 0, 100, 10},
       0,
       {clamped, Fixed(20, 10)},
       {{0, 0, 30, 10}, {30, 0, 50, 10}}},
      {"fixed children wider than the box overflow, fillers get 0",
       {0, 0, 50, 10},
       0,
       {Fixed(40, 10), Filler(), Fixed(40, 10)},
       {{0, 0, 40, 10}, {40, 0, 40, 10}, {40, 0, 80, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rects = dui::LayoutHorizontal(c.box, c.childPadding, c.items);
    ASSERT_EQ(rects.size(), c.expected.size());
    for (size_t i = 0; i < rects.size(); ++i) {
      EXPECT_TRUE(Same(rects[i], c.expected[i]))
          << i << ": " << rects[i].left << "," << rects[i].top << "," << rects[i].right << "," << rects[i].bottom;
    }
  }
}

// The fixed children take 35 + 48 + 20 + 50 = 153 of the 248 rows, leaving 95 for the text, which
// runs 104..199.
TEST(Layout, VerticalBoxMirrorsTheHorizontalRules) {
  // The message box's column: caption 35, icon 48, space 20, text (flexible), buttons 50.
  auto rects =
      dui::LayoutVertical({1, 1, 299, 249}, 0, {Fixed(0, 35), Fixed(0, 48), Fixed(0, 20), Filler(), Fixed(0, 50)});
  EXPECT_TRUE(Same(rects[0], {1, 1, 299, 36}));
  EXPECT_TRUE(Same(rects[1], {1, 36, 299, 84}));
  EXPECT_TRUE(Same(rects[3], {1, 104, 299, 199}));
  EXPECT_TRUE(Same(rects[4], {1, 199, 299, 249}));
}

TEST(Layout, AcrossABoxOnlyAFixedSizeCountsSoALabelFillsItsRow) {
  // The microphone row of the device test: a label 100 wide whose text asks
  // for 27 pixels, padded 20 up, then a slider 150 x 30 padded 25 down.
  LayoutItem label = Fixed(100, 0, {40, -20, 0, 0});
  label.estimate = SIZE{100, 27};
  LayoutItem slider = Fixed(150, 30, {0, 25, 0, 0});
  // The label's cy is 0, so across the row it spans from 500 - 20 = 480 to 600 and its estimate is
  // ignored; both middles come to 540.
  auto row = dui::LayoutHorizontal({0, 500, 1024, 600}, 0, {label, slider});
  // The label reaches from 20 above the row to its bottom: its text is
  // centred beside the slider's middle (row top + 40).
  EXPECT_TRUE(Same(row[0], {40, 480, 140, 600}));
  EXPECT_TRUE(Same(row[1], {140, 525, 290, 555}));
  EXPECT_EQ((row[0].top + row[0].bottom) / 2, (row[1].top + row[1].bottom) / 2);

  // Along a column the text height is what the label asks for.
  auto column = dui::LayoutVertical({0, 0, 300, 200}, 0, {label, Filler()});
  // Along the column the estimate counts: from -20, its 27 rows end at 7, where the filler starts.
  EXPECT_TRUE(Same(column[0], {40, -20, 140, 7}));
  EXPECT_TRUE(Same(column[1], {0, 7, 300, 200}));
}

// With box 1920 x 1080 and offset (-70, -25): right = 1920 - 70 = 1850, left = 1850 - 130 = 1720,
// bottom = 1080 - 25 = 1055. A positive offset is not clipped: 110..240 lies past the box's right
// edge at 200.
TEST(Layout, FloatRectCountsNegativeOffsetsFromTheFarEdgesToTheItemsFarEdges) {
  struct FloatCase {
    const char* name;
    RECT box;
    SIZE size;
    SIZE xy;
    RECT expected;
  };
  const FloatCase cases[] = {
      {"login close box (-1, 1): right edge 1 px inside", {0, 0, 1366, 768}, {120, 30}, {-1, 1}, {1245, 1, 1365, 31}},
      {"main window close row (-1, 1) on 1920 x 1080", {0, 0, 1920, 1080}, {40, 50}, {-1, 1}, {1879, 1, 1919, 51}},
      {"both negative: right and bottom edges from the box's",
       {0, 0, 1920, 1080},
       {130, 20},
       {-70, -25},
       {1720, 1035, 1850, 1055}},
      {"a box not at the origin", {100, 50, 300, 250}, {20, 20}, {-8, 5}, {272, 55, 292, 75}},
      {"zero and positive count from the left and top", {100, 100, 200, 200}, {130, 20}, {10, 0}, {110, 100, 240, 120}},
      {"x 0 is the left edge, not the right", {0, 0, 560, 400}, {560, 150}, {0, 0}, {0, 0, 560, 150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutItem item = Fixed(c.size.cx, c.size.cy);
    item.isFloat = true;
    item.floatXY = c.xy;
    RECT rect = dui::FloatRect(c.box, item);
    EXPECT_TRUE(Same(rect, c.expected)) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
  }
}

TEST(Layout, TabShowsOnlyTheSelectedChildAndPlainContainersFill) {
  // Only child 1 is placed: padded 5 in, 40 wide, full height since its cy is 0; the others get
  // zero width.
  auto rects = dui::LayoutTab({0, 0, 100, 100}, 1, {Filler(), Fixed(40, 0, {5, 5, 0, 0}), Filler()});
  EXPECT_EQ(RectWidth(rects[0]), 0);
  EXPECT_TRUE(Same(rects[1], {5, 5, 45, 100}));
  EXPECT_EQ(RectWidth(rects[2]), 0);
  // A fill container gives every child the whole box, whatever its fixed size.
  auto fill = dui::LayoutFill({2, 2, 50, 50}, {Fixed(10, 10), Filler()});
  EXPECT_TRUE(Same(fill[0], {2, 2, 50, 50}));
  EXPECT_TRUE(Same(fill[1], {2, 2, 50, 50}));
}

}  // namespace
