/*
 * Builds a text button without adding it anywhere; the caller places it, and a width or height
 * under 1 leaves that dimension to the layout.
 */
#include "foundation/dialogs/CreateTextButton.h"

CButtonUI* CreateTextButton(const CString& name, const CString& text, DWORD textColor, int font, int width,
                            int height) {
  auto* button = new CButtonUI;
  button->SetName(name);
  button->SetText(text);
  button->SetTextColor(textColor);
  button->SetFont(font);
  button->SetTextStyle(0x8025);
  if (width >= 1) button->SetFixedWidth(width);
  if (height >= 1) button->SetFixedHeight(height);
  return button;
}
