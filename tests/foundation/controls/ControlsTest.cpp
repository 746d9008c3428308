/*
 * Tests the custom controls. The progress bar's right edge is computed from the control's width,
 * value and maximum, and ZProgress clamps values and skips repeated ones. ZEditUI shows a prompt
 * while empty and unfocused, clears it on focus and keeps it out of GetText. The box helpers add
 * fixed spaces, stretch fillers and one-pixel lines with set colours and padding, and controls
 * answer their own interface and class names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/controls/ZBoxes.h"
#include "foundation/controls/ZEditUI.h"
#include "foundation/controls/ZProgress.h"
#include "foundation/controls/ZSlider.h"

namespace {

TEST(ZProgress, BarWidthTable) {
  struct Case {
    const char* name;
    int width;
    unsigned value;
    unsigned maximum;
    int right;
  };
  // Worked values with the bar starting at 0: 200 wide at 5000 of 10000 gives 100, 300 at 33 of
  // 100 gives 99, 100000 at 9999 of 10000 gives 99990, and a maximum of 0 gives 0 rather than
  // dividing.
  const std::vector<Case> cases = {
      {"half of 10000", 200, 5000, 10000, 100},
      {"above the maximum is a full bar", 200, 20000, 10000, 200},
      {"width 0 gives no bar", 0, 7000, 10000, 0},
      {"maximum 100", 300, 33, 100, 99},
      {"maximum 100, full", 300, 100, 100, 300},
      {"maximum 0 never divides", 300, 5, 0, 0},
      {"large widths do not overflow", 100000, 9999, 10000, 99990},
  };
  for (const auto& c : cases) EXPECT_EQ(ZProgressBarRight(0, c.width, c.value, c.maximum), c.right) << c.name;
}

TEST(ZProgress, ValueIsClampedAndTheSameValueTwiceMovesNothing) {
  ZProgress progress;
  EXPECT_EQ(progress.GetMaximum(), ZProgress::kDefaultMaximum);
  // A value above the maximum clamps to the default maximum of 10000, so the bar spans the full
  // 200 from left 10 to 210.
  progress.SetPos(RECT{10, 0, 210, 12});
  progress.SetValue(20000);
  EXPECT_EQ(progress.GetValue(), 10000u);
  EXPECT_EQ(progress.GetBar()->GetPos().right, 210);
  // 10 + 200 * 5000 / 10000 = 110.
  progress.SetValue(5000);
  EXPECT_EQ(progress.GetBar()->GetPos().right, 110);
  progress.GetBar()->SetPos(RECT{10, 0, 999, 12});  // would be corrected by a real move
  // Setting the same value again leaves the bar where it is, so the hand-set 999 stays.
  progress.SetValue(5000);
  EXPECT_EQ(progress.GetBar()->GetPos().right, 999);

  ZProgress percent;
  percent.SetMaximum(100);
  percent.SetMaximum(0);  // refused
  EXPECT_EQ(percent.GetMaximum(), 100u);
  percent.SetPos(RECT{0, 0, 400, 10});
  percent.SetValue(25);
  // 400 wide at 25 of 100 gives 100.
  EXPECT_EQ(percent.GetBar()->GetPos().right, 100);
  EXPECT_EQ(percent.GetInterface(u"ZProgress"), static_cast<void*>(&percent));
}

// Drives a ZEditUI the way its window does: focus notifications from its
// paint manager.
void Focus(ZEditUI& edit, const char16_t* type) {
  // The sender is the edit itself; Notify ignores notifications from other senders, as the last
  // case in PromptCases shows.
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = &edit;
  edit.Notify(msg);
}

TEST(ZEditUI, PromptCases) {
  ZEditUI edit;
  edit.SetPromptText(u"请输入考号");
  // CEditUI::GetText returns what is displayed, prompt included, while ZEditUI::GetText reports
  // empty when only the prompt shows.
  EXPECT_EQ(edit.CEditUI::GetText(), CString(u"请输入考号"));  // shown
  EXPECT_EQ(edit.GetText(), CString());                        // but no text

  Focus(edit, u"setfocus");
  EXPECT_EQ(edit.CEditUI::GetText(), CString());
  // Text of blanks only counts as empty, so losing focus brings the prompt back.
  edit.CEditUI::SetText(u"   ");  // only blanks typed
  Focus(edit, u"killfocus");
  EXPECT_EQ(edit.CEditUI::GetText(), CString(u"请输入考号"));

  edit.SetText(u"2024001");
  EXPECT_EQ(edit.GetText(), CString(u"2024001"));
  Focus(edit, u"setfocus");
  Focus(edit, u"killfocus");
  EXPECT_EQ(edit.GetText(), CString(u"2024001"));

  // Setting empty text restores the prompt at once, with no focus change.
  edit.SetText(u"");
  EXPECT_EQ(edit.CEditUI::GetText(), CString(u"请输入考号"));
  EXPECT_EQ(edit.GetText(), CString());

  ZEditUI other;
  other.SetPromptText(u"考号");
  TNotifyUI foreign;
  foreign.sType = u"setfocus";
  foreign.pSender = &edit;  // another control's notification
  // The foreign notification is ignored, so the prompt stays.
  other.Notify(foreign);
  EXPECT_EQ(other.CEditUI::GetText(), CString(u"考号"));
}

TEST(Boxes, SpacesFillersAndLines) {
  ZHorizontalBox row;
  // A space has a fixed width, while a stretch has fixed width 0 and takes a share of the free
  // room.
  AddHorizontalSpace(&row, 40);
  AddStretch(&row);
  // Left padding 3, colour and right padding 4, with a fixed height of 1 but no fixed width.
  ZHLine* line = AddHLine(3, &row, 0xFF123456, 4);
  // With no colour given, the vertical line is grey and 1 wide.
  ZVLine* vline = AddVLine(&row);
  ASSERT_EQ(row.GetCount(), 4);
  EXPECT_EQ(row.GetItemAt(0)->GetFixedWidth(), 40);
  EXPECT_EQ(row.GetItemAt(1)->GetFixedWidth(), 0);
  EXPECT_EQ(line->GetBkColor(), 0xFF123456u);
  EXPECT_EQ(line->GetFixedHeight(), 1);
  EXPECT_EQ(line->GetPadding().left, 3);
  EXPECT_EQ(line->GetPadding().right, 4);
  EXPECT_EQ(vline->GetBkColor(), 0xFFAAAAAAu);
  EXPECT_EQ(vline->GetFixedWidth(), 1);
  // Free room is 200 - 40 - 3 - 4 - 1 = 152, split between the filler and the horizontal line: 76
  // each.
  row.SetPos(RECT{0, 0, 200, 20});
  // The line has no fixed width: it shares the free room with the filler.
  EXPECT_EQ(row.GetItemAt(1)->GetWidth(), (200 - 40 - 3 - 4 - 1) / 2);

  ZVerticalBox column;
  // The installer and updater styles differ in colour and left padding.
  ZHLine* installer = AddHLine(&column, SetupLineStyle::Installer);
  EXPECT_EQ(installer->GetBkColor(), 0xFFDDDDDDu);
  EXPECT_EQ(installer->GetPadding().left, 15);
  ZHLine* updater = AddHLine(&column, SetupLineStyle::Updater);
  EXPECT_EQ(updater->GetBkColor(), 0xFFAAAAAAu);
  EXPECT_EQ(updater->GetPadding().left, 0);

  ZSlider slider;
  // A slider answers its own interface name with itself.
  EXPECT_EQ(slider.GetInterface(u"ZSliderInterface"), &slider);
  EXPECT_EQ(CString(slider.GetClass()), CString(u"ZSlider"));
}

}  // namespace
