/*
 * Checks two caption hit-test rules on one table: the client dialogs' rule and the updater's plain
 * rule. Each takes a point, client rectangle, sizing edges, caption rectangle, maximised flag and
 * the class of the control under the point. Buttons stay clickable under both rules, but only the
 * client rule also keeps edits, pictures, rich edits and combo boxes clickable, matching class
 * names in any case. A final pair checks that sizing edges win over the caption unless the window
 * is maximised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dui/window/CaptionHitTest.h"
#include "foundation/dialogs/DialogHitTest.h"
#include "platform/window/Messages.h"

namespace {

// One point with its expected result under each rule.
struct Case {
  const char* name;
  POINT pt;
  RECT caption;
  const char16_t* controlClass;
  LRESULT client;   // the client dialogs' banded rule
  LRESULT updater;  // the updater's plain rule
};

TEST(DialogHitTest, BothVariants) {
  const RECT client{0, 0, 300, 250};
  // Zero sizing edges, so no case in the table lands on a sizing edge.
  const RECT noBox{};
  // A right edge of 0 makes the band span the full width, as the hit at x=100 shows; likewise a
  // bottom of 0 spans the full height in the vertical band.
  const RECT band55{0, 0, 0, 55};
  // An all-zero caption drags nowhere, not even at the origin.
  const RECT none{0, 0, 0, 0};
  // Points at y=55 on a 55 band fall outside it, so the bottom edge is excluded; only the client
  // rule drags inside the vertical band.
  const std::vector<Case> cases = {
      {"message box caption over its close button", {280, 10}, band55, u"ButtonUI", HTCLIENT, HTCLIENT},
      {"message box caption over the background", {100, 10}, band55, u"HorizontalLayoutUI", HTCAPTION, HTCAPTION},
      {"the band excludes its bottom edge", {100, 55}, band55, u"HorizontalLayoutUI", HTCLIENT, HTCLIENT},
      {"an edit in the band never drags a client dialog", {100, 10}, band55, u"EditUI", HTCLIENT, HTCAPTION},
      {"nor does a picture control", {100, 10}, band55, u"ZNetImgUI", HTCLIENT, HTCAPTION},
      {"nor a rich edit (any case)", {100, 10}, band55, u"richeditui", HTCLIENT, HTCAPTION},
      {"combo boxes are input controls too", {100, 10}, band55, u"ComboBoxUI", HTCLIENT, HTCAPTION},
      {"no control under the point", {100, 10}, band55, nullptr, HTCLIENT, HTCLIENT},
      {"caption {0,0,0,0}: nowhere to drag", {100, 10}, none, u"VerticalLayoutUI", HTCLIENT, HTCLIENT},
      {"caption {0,0,0,0}: not even at the origin", {0, 0}, none, u"VerticalLayoutUI", HTCLIENT, HTCLIENT},
      {"a vertical band drags the whole height", {10, 200}, {0, 0, 30, 0}, u"ControlUI", HTCAPTION, HTCLIENT},
      {"right of the vertical band", {30, 200}, {0, 0, 30, 0}, u"ControlUI", HTCLIENT, HTCLIENT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DialogCaptionHitTest(c.pt, client, noBox, c.caption, false, c.controlClass), c.client) << c.name;
    EXPECT_EQ(dui::PlainCaptionHitTest(c.pt, client, noBox, c.caption, false, c.controlClass), c.updater) << c.name;
  }
  // Sizing edges come first unless the window is maximised.
  EXPECT_EQ(DialogCaptionHitTest({1, 1}, client, {3, 3, 3, 3}, band55, false, u"ControlUI"), HTTOPLEFT);
  // Maximised, the sizing edges are ignored and the band gives a caption hit.
  EXPECT_EQ(DialogCaptionHitTest({1, 1}, client, {3, 3, 3, 3}, band55, true, u"ControlUI"), HTCAPTION);
}

}  // namespace
