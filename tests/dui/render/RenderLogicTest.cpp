/*
 * Checks the rendering helpers that turn attributes and values into geometry: image attribute
 * parsing, nine-slice cutting, text eliding and placement, control fill and thumb rectangles, and
 * gradient bands. Most tests call the pure functions with hand-worked numbers. The last paints a
 * control into a QImage and samples its pixels, tying BackgroundBands to what DoPaint draws.
 * FixedWidth stands in for text measuring, so every eliding width is ten pixels per UTF-16 unit.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "dui/controls/CProgressUI.h"
#include "dui/controls/CScrollBarUI.h"
#include "dui/controls/CSliderUI.h"
#include "dui/core/CControlUI.h"
#include "dui/core/UIDefs.h"
#include "dui/render/ImageAttribute.h"
#include "dui/render/RenderEngine.h"
#include "dui/render/TextLayout.h"

namespace {

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ImageAttribute, ParsesTheFormsTheWindowsUse) {
  auto plain = dui::ParseImageAttribute(u"msgbox\\icon_error.png");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->file, CString(u"msgbox\\icon_error.png"));
  EXPECT_FALSE(plain->source);

  auto full = dui::ParseImageAttribute(
      u"file='/opt/lumo/skin/Images1/App/SysButton/btn_bkg_4.png' "
      u"source='0,35,100,70' corner='5,5,5,5'");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->file, CString(u"/opt/lumo/skin/Images1/App/SysButton/btn_bkg_4.png"));
  EXPECT_TRUE(Same(*full->source, {0, 35, 100, 70}));
  EXPECT_TRUE(Same(full->corner, {5, 5, 5, 5}));

  // Spaces inside quotes stay in the value, spaces around numbers are skipped, and a fade above
  // 255 comes back as 255.
  auto spaced = dui::ParseImageAttribute(u"file='a b.png'  dest='1, 2,3 ,4' fade='300' hole='true'");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->file, CString(u"a b.png"));
  EXPECT_TRUE(Same(*spaced->dest, {1, 2, 3, 4}));
  EXPECT_EQ(spaced->fade, 255);
  EXPECT_TRUE(spaced->hole);

  // No text, no file key, or an unclosed quote gives no attribute at all.
  EXPECT_FALSE(dui::ParseImageAttribute(u""));
  EXPECT_FALSE(dui::ParseImageAttribute(u"source='0,0,1,1'"));
  EXPECT_FALSE(dui::ParseImageAttribute(u"file='"));
}

TEST(ImageAttribute, NineSliceKeepsCornersAndStretchesTheMiddle) {
  // Corners of 5 keep 5 x 5 pieces at each corner, and the centre maps source 5..95 x 40..65 onto
  // dest 15..75 x 15..35. Pieces go row by row, so index 4 is the centre and 8 the bottom-right.
  auto pieces = dui::NineSlice({10, 10, 80, 40}, {0, 35, 100, 70}, {5, 5, 5, 5});
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_TRUE(Same(pieces[0].source, {0, 35, 5, 40}));
  EXPECT_TRUE(Same(pieces[0].dest, {10, 10, 15, 15}));
  EXPECT_TRUE(Same(pieces[4].source, {5, 40, 95, 65}));
  EXPECT_TRUE(Same(pieces[4].dest, {15, 15, 75, 35}));
  EXPECT_TRUE(Same(pieces[8].dest, {75, 35, 80, 40}));

  // Zero corners give one piece, hole drops the centre to leave 8, and a zero-width destination
  // gives none.
  EXPECT_EQ(dui::NineSlice({0, 0, 30, 30}, {0, 0, 30, 30}, {}).size(), 1u);
  EXPECT_EQ(dui::NineSlice({0, 0, 30, 30}, {0, 0, 30, 30}, {5, 5, 5, 5}, true).size(), 8u);
  EXPECT_TRUE(dui::NineSlice({0, 0, 0, 30}, {0, 0, 30, 30}, {5, 5, 5, 5}).empty());
  // A destination narrower than both margins shares its width between them.
  auto narrow = dui::NineSlice({0, 0, 6, 20}, {0, 0, 20, 20}, {5, 5, 5, 5});
  for (const auto& piece : narrow) EXPECT_LE(piece.dest.right, 6);
}

int FixedWidth(std::u16string_view s) { return static_cast<int>(s.size()) * 10; }

TEST(TextLayout, EndEllipsisCutsToTheWidth) {
  struct Case {
    std::u16string text;
    int width;
    std::u16string expected;
  };
  // At 10 pixels a unit, "one too long" measures 120 > 110, so 8 units plus the ellipsis make
  // exactly 110. At width 20 not even "abc" fits, and the bare ellipsis is returned though it
  // measures 30.
  const std::vector<Case> cases = {
      {u"short", 50, u"short"},
      {u"exactly10!", 100, u"exactly10!"},
      {u"one too long", 110, u"one too ..."},
      {u"abc", 20, u"..."},
      {u"", 0, u""},
      {u"考试客户端", 40, u"考..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dui::ElideEnd(c.text, c.width, FixedWidth), c.expected);
  }
  // A single & is dropped, including a trailing one, and && becomes one &.
  EXPECT_EQ(dui::StripPrefix(u"&OK && go&"), u"OK & go");
}

TEST(TextLayout, VerticalPlacementNeedsASingleLine) {
  RECT box{0, 0, 100, 50};
  SIZE text{40, 10};
  // Centring 40 x 10 in 100 x 50 gives left (100 - 40) / 2 = 30 and top (50 - 10) / 2 = 20.
  // Without DT_SINGLELINE the vertical flag has no effect and the line stays at the top left.
  EXPECT_TRUE(Same(dui::PlaceTextLine(box, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE), {30, 20, 70, 30}));
  EXPECT_TRUE(Same(dui::PlaceTextLine(box, text, DT_VCENTER), {0, 0, 40, 10}));
  EXPECT_TRUE(Same(dui::PlaceTextLine(box, text, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE), {60, 40, 100, 50}));
  EXPECT_TRUE(Same(dui::PlaceTextLine(box, SIZE{140, 10}, 0x8025), {-20, 20, 120, 30}));
}

TEST(ControlGeometry, ProgressSliderAndScrollBarPositions) {
  // A value of 50 in 0..100 fills 100 of 200 pixels, and 150 is held to the full width. A vertical
  // bar fills from the bottom, so 25 gives 75..100. When min equals max the fill is empty.
  EXPECT_TRUE(Same(dui::ProgressFillRect({0, 0, 200, 10}, 50, 0, 100, true), {0, 0, 100, 10}));
  EXPECT_TRUE(Same(dui::ProgressFillRect({0, 0, 200, 10}, 150, 0, 100, true), {0, 0, 200, 10}));
  EXPECT_TRUE(Same(dui::ProgressFillRect({0, 0, 10, 100}, 25, 0, 100, false), {0, 75, 10, 100}));
  EXPECT_EQ(RectWidth(dui::ProgressFillRect({0, 0, 200, 10}, 5, 10, 10, true)), 0);

  RECT bar{0, 0, 110, 20};
  SIZE thumb{10, 10};
  // The thumb travels 110 - 10 = 100 pixels and sits at (20 - 10) / 2 = 5 across. A point at x 55
  // is taken as the thumb's middle, so 55 - 5 = 50; points outside the bar clamp to 0 and 100.
  EXPECT_TRUE(Same(dui::SliderThumbRect(bar, thumb, 0, 0, 100, true), {0, 5, 10, 15}));
  EXPECT_TRUE(Same(dui::SliderThumbRect(bar, thumb, 100, 0, 100, true), {100, 5, 110, 15}));
  EXPECT_EQ(dui::SliderValueFromPoint(bar, thumb, POINT{55, 10}, 0, 100, true), 50);
  EXPECT_EQ(dui::SliderValueFromPoint(bar, thumb, POINT{-30, 10}, 0, 100, true), 0);
  EXPECT_EQ(dui::SliderValueFromPoint(bar, thumb, POINT{500, 10}, 0, 100, true), 100);

  EXPECT_TRUE(Same(dui::ScrollThumbRect({0, 0, 8, 100}, 0, 10, 0, false), {0, 0, 8, 100}));
  EXPECT_TRUE(Same(dui::ScrollThumbRect({0, 0, 8, 100}, 100, 100, 100, false), {0, 50, 8, 100}));
}

TEST(BackgroundColours, SecondAndThirdColoursMakeAGradientFromTopToBottom) {
  struct BandCase {
    const char* name;
    RECT rc;
    DWORD first, second, third;
    std::vector<dui::GradientBand> expected;
  };
  // With three colours, 11 rows split at 20 + 11 / 2 = 25: the upper band gets 5 rows and the
  // lower gets 6. The second colour ends one band and starts the next.
  const BandCase cases[] = {
      {"first alone: one plain band", {0, 0, 400, 10}, 0x33AAEECC, 0, 0, {{{0, 0, 400, 10}, 0x33AAEECC, 0x33AAEECC}}},
      {"first and second: one gradient",
       {0, 0, 400, 10},
       0x33AAEECC,
       0x33FF00FF,
       0,
       {{{0, 0, 400, 10}, 0x33AAEECC, 0x33FF00FF}}},
      {"all three: upper half to the second, lower half to the third",
       {5, 20, 405, 31},
       0x33AAEECC,
       0x33FF00FF,
       0x330000FF,
       {{{5, 20, 405, 25}, 0x33AAEECC, 0x33FF00FF}, {{5, 25, 405, 31}, 0x33FF00FF, 0x330000FF}}},
      {"no first colour: nothing, whatever the others", {0, 0, 10, 10}, 0, 0xFFFF0000, 0xFF0000FF, {}},
      {"an empty rectangle: nothing", {0, 0, 0, 10}, 0xFF000000, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bands = dui::BackgroundBands(c.rc, c.first, c.second, c.third);
    ASSERT_EQ(bands.size(), c.expected.size());
    for (size_t i = 0; i < bands.size(); ++i) {
      EXPECT_TRUE(Same(bands[i].rect, c.expected[i].rect)) << i;
      EXPECT_EQ(bands[i].from, c.expected[i].from) << i;
      EXPECT_EQ(bands[i].to, c.expected[i].to) << i;
    }
  }

  // Painted: red at the top, green in the middle, blue at the bottom.
  CControlUI control;
  // The 101 rows split at 50, so row 50 starts the lower band in green; the 230 and 25 bounds
  // leave room for interpolation at the end rows.
  control.SetPos(RECT{0, 0, 10, 101}, false);
  control.SetBkColor(0xFFFF0000);
  control.SetBkColor2(0xFF00FF00);
  control.SetBkColor3(0xFF0000FF);
  QImage image(10, 101, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    control.DoPaint(&painter, RECT{0, 0, 10, 101});
  }
  QColor top = image.pixelColor(5, 0);
  QColor middle = image.pixelColor(5, 50);
  QColor bottom = image.pixelColor(5, 100);
  EXPECT_GT(top.red(), 230);
  EXPECT_LT(top.blue(), 25);
  EXPECT_GT(middle.green(), 230);
  EXPECT_LT(middle.red(), 25);
  EXPECT_GT(bottom.blue(), 230);
  EXPECT_LT(bottom.green(), 25);
}

}  // namespace
