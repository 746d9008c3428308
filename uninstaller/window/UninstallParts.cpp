#include "uninstaller/window/UninstallParts.h"

#include "setup_common/window/SetupSkinImages.h"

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
  CButtonUI* button = MakeButton(name, text, width, height, 0xFFFFFFFF);
  button->SetNormalImage(SetupBlueButtonImage(0));
  button->SetHotImage(SetupBlueButtonImage(25));
  button->SetPushedImage(SetupBlueButtonImage(50));
  return button;
}

CLabelUI* MakeLabel(const char16_t* name, const char16_t* text, int font, UINT style, int height) {
  auto* label = new CLabelUI;
  label->SetName(name);
  label->SetText(text);
  label->SetFont(font);
  label->SetTextColor(0xFF000000);
  label->SetTextStyle(style);
  if (height > 0) label->SetFixedHeight(height);
  return label;
}

int UninstallFillWidth(WPARAM done, LPARAM total) {
  const int width = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 450.0);
  return width > 443 ? 443 : width;
}

CString UninstallProgressText(WPARAM done, LPARAM total) {
  CString text;
  text.Format(u"已完成%d%%了，请稍等一下下哦^_^", static_cast<int>(static_cast<LPARAM>(done) * 100 / total));
  return text;
}

}  // namespace uninstaller
