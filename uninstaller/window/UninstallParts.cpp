/*
 * Builds the window's buttons and labels with size, font and colours set in one place, and turns
 * engine progress counts into the fill width and the percentage text of the last page's bar
 * through the shared setup helpers.
 */
#include "uninstaller/window/UninstallParts.h"

#include "setup_common/window/SetupSkinImages.h"
#include "setup_common/window/ZInstallProgressUI.h"

namespace uninstaller {

CButtonUI* MakeButton(const char16_t* name, const char16_t* text, int width, int height, DWORD textColor) {
  auto* button = new CButtonUI;
  button->SetName(name);
  button->SetText(text);
  button->SetFixedWidth(width);
  button->SetFixedHeight(height);
  button->SetFont(kFont16b);
  button->SetTextColor(textColor);
  return button;
}

CButtonUI* MakeBlueButton(const char16_t* name, const char16_t* text, int width, int height) {
  // White text (opaque 0xFFFFFFFF) over the blue button images.
  CButtonUI* button = MakeButton(name, text, width, height, 0xFFFFFFFF);
  SetSetupBlueButtonImages(button);
  return button;
}

CLabelUI* MakeLabel(const char16_t* name, const char16_t* text, int font, UINT style, int height) {
  auto* label = new CLabelUI;
  label->SetName(name);
  label->SetText(text);
  label->SetFont(font);
  label->SetTextColor(0xFF000000);
  label->SetTextStyle(style);
  // A height of 0 or less leaves the label's height to its layout.
  if (height > 0) label->SetFixedHeight(height);
  return label;
}

int UninstallFillWidth(WPARAM done, LPARAM total) { return SetupFillWidth(done, total, 450, 443); }

CString UninstallProgressText(WPARAM done, LPARAM total) {
  CString text;
  // "%%" prints a literal percent sign after the number SetupPercent returns.
  text.Format(u"已完成%d%%了，请稍等一下下哦^_^", SetupPercent(done, total));
  return text;
}

}  // namespace uninstaller
