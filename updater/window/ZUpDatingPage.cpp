/*
 * Builds the updating page from a description panel with eight item labels, a separator, a
 * progress bar and a text row. ShowUpdateItems and ShowProgress later find those controls by the
 * names given here and skip any they cannot find. Two free functions turn done and total into the
 * bar's fill width and the percentage text.
 */
#include "updater/window/ZUpDatingPage.h"

#include "dui/controls/CLabelUI.h"
#include "setup_common/window/ZInstallProgressUI.h"
#include "updater/window/UpdatePageParts.h"

namespace {

// The bar's full width; kLargestFill caps the fill 5 pixels below it.
constexpr float kBarWidth = 520.0f;
constexpr int kLargestFill = 515;

CLabelUI* MakeLabel(const char16_t* text, DWORD color, int font, int height) {
  auto* label = new CLabelUI;
  label->SetText(text);
  label->SetTextColor(color);
  label->SetFont(font);
  // A height of 0 or less leaves the label's height to the layout.
  if (height > 0) label->SetFixedHeight(height);
  return label;
}

CString ItemLabelName(int index) {
  CString name;
  // The same name is set in CreateDescriptionPanel and looked up in ShowUpdateItems; index 2 gives
  // "CLabelUI_更新项:2".
  name.Format(u"CLabelUI_更新项:%d", index);
  return name;
}

}  // namespace

int UpdateProgressFillWidth(WPARAM done, LPARAM total) {
  // Total must not be zero, and ShowProgress checks that. For done 3 and total 4: 0.75 × 520 =
  // 390; done equal to total gives 520, which is cut to 515.
  const float ratio = static_cast<float>(done) / static_cast<float>(total);
  const int width = static_cast<int>(ratio * kBarWidth);
  return width > kLargestFill ? kLargestFill : width;
}

CString UpdateProgressText(WPARAM done, LPARAM total) {
  // "%.f" rounds to a whole percent: 1 of 3 shows "33%", 2 of 3 "67%", and done equal to total
  // "100%".
  const float percent = static_cast<float>(done) / static_cast<float>(total) * 100.0f;
  CString text;
  text.Format(u"%.f%%", static_cast<double>(percent));
  return text;
}

ZUpDatingPage::ZUpDatingPage() {
  auto* box = new ZVerticalBox;
  box->Add(CreateDescriptionPanel());
  AddHLine(box, SetupLineStyle::Updater);
  AddVerticalSpace(box, 15);
  box->Add(CreateProgressRow());
  AddVerticalSpace(box, 5);
  box->Add(CreateTextRow());
  AddVerticalSpace(box, 30);
  Add(box);
}

ZUpDatingPage::~ZUpDatingPage() = default;

CContainerUI* ZUpDatingPage::CreateDescriptionPanel() {
  auto* panel = new CContainerUI;
  panel->SetFixedHeight(400);
  panel->SetBkImage(u"u1.png");
  auto* lines = new ZVerticalBox;
  // The 70-pixel left inset indents the heading and the items inside the u1.png panel.
  lines->SetInset(RECT{70, 0, 0, 0});
  AddVerticalSpace(lines, 80);
  lines->Add(MakeLabel(u"更新内容:", 0xFFFFFFFF, kFont18, 20));
  AddVerticalSpace(lines, 20);
  // Exactly kItemLabels empty labels are made, so descriptions beyond the eighth find no label.
  for (int i = 0; i < kItemLabels; ++i) {
    CLabelUI* item = MakeLabel(u"", 0xFFFFFFFF, kFont16, 20);
    item->SetName(ItemLabelName(i));
    lines->Add(item);
  }
  AddStretch(lines);
  panel->Add(lines);
  return panel;
}

CContainerUI* ZUpDatingPage::CreateProgressRow() {
  // ShowProgress looks the bar up by the name "ZProgress_更新进度条".
  return MakeProgressRow(new ZInstallProgressUI(ZInstallProgressUI::kUpdaterRemainderWidth), u"ZProgress_更新进度条",
                         20);
}

CContainerUI* ZUpDatingPage::CreateTextRow() {
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(20);
  row->SetPadding(RECT{20, 0, 20, 0});
  CLabelUI* waiting = MakeLabel(u"正在更新文件，请稍等...", 0xFF000000, kFont12, 0);
  waiting->SetTextStyle(DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  row->Add(waiting);
  AddStretch(row);
  CLabelUI* percent = MakeLabel(u"0%", 0xFF000000, kFont12, 0);
  // ShowProgress writes into this label by its name; it reads "0%" until the first progress
  // message.
  percent->SetName(u"CLabelUI_进度文本");
  percent->SetTextStyle(DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  row->Add(percent);
  return row;
}

void ZUpDatingPage::ShowUpdateItems(const std::vector<CString>& descriptions) {
  // Labels beyond the number of descriptions keep their earlier text; numbering starts at 1, so
  // the first line reads "1.<text>".
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    auto* label = static_cast<CLabelUI*>(FindSubControl(ItemLabelName(static_cast<int>(i))));
    // Indices from kItemLabels up have no label and are skipped.
    if (label == nullptr) continue;
    CString text;
    text.Format(u"%d.%s", static_cast<int>(i) + 1, descriptions[i].GetString());
    label->SetText(text);
  }
}

void ZUpDatingPage::ShowProgress(WPARAM done, LPARAM total) {
  // A non-positive total returns before any division, leaving the bar and the label unchanged.
  if (total <= 0) return;
  auto* bar = static_cast<ZInstallProgressUI*>(FindSubControl(u"ZProgress_更新进度条"));
  if (bar == nullptr) return;
  bar->SetFillWidth(UpdateProgressFillWidth(done, total));
  auto* percent = static_cast<CLabelUI*>(FindSubControl(u"CLabelUI_进度文本"));
  if (percent != nullptr) percent->SetText(UpdateProgressText(done, total));
}
