/*
 * Builds the controls shared by the installer's pages. Every function allocates with new and hands
 * the control to the caller, which adds it to a container. The button panel and the top panel
 * centre their content between stretches. The check option draws its states from 16-pixel rows of
 * check.png. The brand label reuses MakeTextLabel and then overrides its font, height and colour.
 */
#include "installer/window/InstallerParts.h"

#include "setup_common/window/SetupSkinImages.h"

namespace installer {

CButtonUI* MakeInstallerButton(const char16_t* name, const char16_t* text) {
  auto* button = new CButtonUI;
  button->SetName(name);
  button->SetText(text);
  button->SetFont(kFont16);
  button->SetFixedWidth(240);
  button->SetFixedHeight(40);
  button->SetTextColor(0xFFFFFFFF);
  // Disabled text stays white; a disabled look has to come from the button's images.
  button->SetDisabledTextColor(0xFFFFFFFF);
  SetSetupBlueButtonImages(button);
  return button;
}

CContainerUI* MakeButtonPanel(CButtonUI* button) {
  auto* panel = new ZVerticalBox;
  panel->SetFixedHeight(120);
  panel->SetBkColor(0xFFFFFFFF);
  // The stretches above and below the 40-high row centre the button vertically in the 120-high
  // panel, as the side stretches do across it.
  AddStretch(panel);
  auto* row = new ZHorizontalBox;
  row->SetFixedHeight(40);
  AddStretch(row);
  row->Add(button);
  AddStretch(row);
  panel->Add(row);
  AddStretch(panel);
  return panel;
}

COptionUI* MakeCheckOption(const char16_t* name, const char16_t* text, int height, bool selected) {
  auto* option = new COptionUI;
  option->SetName(name);
  option->SetText(text);
  option->SetFixedWidth(166);
  option->SetFixedHeight(height);
  // The 13-pixel top padding pushes the option down within its row.
  option->SetPadding(RECT{0, 13, 0, 0});
  option->SetFont(kFont14);
  option->SetTextColor(0xFF000000);
  option->SetNormalImage(u"file='check.png' dest='2,4,18,20' source='0,0,16,16'");
  option->SetHotImage(u"file='check.png' dest='2,4,18,20' source='0,16,16,32'");
  // Normal, hot and selected use rows 0, 16 and 32 of the same file, all drawn at the same
  // 16-pixel box.
  option->SetSelectedImage(u"file='check.png' dest='2,4,18,20' source='0,32,16,48'");
  option->Selected(selected);
  return option;
}

CLabelUI* MakeTextLabel(const char16_t* name, const char16_t* text, UINT style) {
  auto* label = new CLabelUI;
  label->SetName(name);
  label->SetText(text);
  label->SetFont(kFont12);
  label->SetTextStyle(style);
  return label;
}

CContainerUI* MakeTopPanel(const CString& brandName) {
  auto* panel = new ZVerticalBox;
  panel->SetFixedHeight(230);
  panel->SetBkImage(u"u2.png");
  AddVerticalSpace(panel, 50);
  auto* logoRow = new ZHorizontalBox;
  logoRow->SetFixedHeight(108);
  AddStretch(logoRow);
  auto* logo = new CLabelUI;
  logo->SetFixedWidth(108);
  logo->SetFixedHeight(108);
  logo->SetBkImage(u"logo.png");
  logoRow->Add(logo);
  AddStretch(logoRow);
  panel->Add(logoRow);
  AddVerticalSpace(panel, 20);
  // The 50 + 108 + 20 + 20 = 198 pixels above and including this label leave 32 for the trailing
  // stretch of the 230-high panel.
  CLabelUI* brand = MakeTextLabel(u"", brandName.GetString(), DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  brand->SetFixedHeight(20);
  brand->SetFont(kFont18);
  brand->SetTextColor(0xFFFFFFFF);
  panel->Add(brand);
  AddStretch(panel);
  return panel;
}

}  // namespace installer
