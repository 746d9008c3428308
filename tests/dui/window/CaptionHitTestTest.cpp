/*
 * Checks the plain caption hit-test rule, one table row at a time, against an 800 by 600 client
 * area. Each row sets a point, a size box, a caption band, the zoomed flag and the class of the
 * control under the point, then expects a sizing code, HTCAPTION or HTCLIENT.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dui/window/CaptionHitTest.h"
#include "platform/window/Messages.h"

namespace {

TEST(CaptionHitTest, PlainCaptionRule) {
  const RECT client{0, 0, 800, 600};
  // With every edge width zero there is no sizing band, so even the corner point (0, 599) falls
  // through to HTCLIENT.
  const RECT noBox{};
  // Left and right act as margins from the client's edges and bottom as the band's height. So {10,
  // 0, 10, 90} covers x from 10 to 789 and y from 0 to 89, and here the band spans the full width.
  const RECT caption{0, 0, 0, 90};
  struct Case {
    const char* name;
    POINT pt;
    RECT sizeBox;
    RECT caption;
    bool zoomed;
    // The class is compared without regard to case ("buttonui" still counts as a button), and
    // nullptr stands for no control under the point, which reads as HTCLIENT.
    const char16_t* controlClass;
    LRESULT expected;
  };
  const std::vector<Case> cases = {
      {"caption over a plain control", {400, 10}, noBox, caption, false, u"HorizontalLayoutUI", HTCAPTION},
      {"caption over a button (any case)", {400, 10}, noBox, caption, false, u"buttonui", HTCLIENT},
      {"caption over an option", {400, 10}, noBox, caption, false, u"OptionUI", HTCLIENT},
      {"caption over a text", {400, 10}, noBox, caption, false, u"TextUI", HTCLIENT},
      {"caption over an edit still drags in the plain rule", {400, 10}, noBox, caption, false, u"EditUI", HTCAPTION},
      {"caption with no control under the point", {400, 10}, noBox, caption, false, nullptr, HTCLIENT},
      {"the caption's bottom edge is outside", {400, 90}, noBox, caption, false, u"ControlUI", HTCLIENT},
      {"left and right margins of the caption", {5, 10}, noBox, {10, 0, 10, 90}, false, u"ControlUI", HTCLIENT},
      {"right margin excludes its edge", {790, 10}, noBox, {10, 0, 10, 90}, false, u"ControlUI", HTCLIENT},
      {"size box corner", {2, 2}, {4, 4, 4, 4}, caption, false, u"ControlUI", HTTOPLEFT},
      {"size box right edge", {797, 300}, {4, 4, 4, 4}, caption, false, u"ControlUI", HTRIGHT},
      {"size box bottom right", {797, 598}, {4, 4, 4, 4}, caption, false, u"ControlUI", HTBOTTOMRIGHT},
      {"maximised windows do not size", {2, 2}, {4, 4, 4, 4}, caption, true, u"ControlUI", HTCAPTION},
      {"a zero size box never sizes", {0, 599}, noBox, caption, false, u"ControlUI", HTCLIENT},
  };
  for (const auto& c : cases) {
    // The row's name is streamed into the failure message so a failing case can be told apart from
    // the others.
    EXPECT_EQ(dui::PlainCaptionHitTest(c.pt, client, c.sizeBox, c.caption, c.zoomed, c.controlClass), c.expected)
        << c.name;
  }
}

}  // namespace
