/*
 * Makes the update window's skin buttons and the page layout of a picture above a button row.
 */
#include "updater/window/UpdatePageParts.h"

CButtonUI* MakeUpdateButton(const char16_t* name, const char16_t* text, DWORD textColor) {
  auto* button = new CButtonUI;
  button->SetName(name);
  button->SetText(text);
  // Every update button has the same 160 × 50 size and kFont16; only the name, text and colour
  // differ.
  button->SetFixedWidth(160);
  button->SetFixedHeight(50);
  button->SetFont(kFont16);
  button->SetTextColor(textColor);
  return button;
}

void BuildOfferLayout(CContainerUI* page, const char16_t* background, ZHorizontalBox* buttonRow) {
  auto* box = new ZVerticalBox;
  auto* picture = new CContainerUI;
  picture->SetFixedHeight(230);
  picture->SetBkImage(background);
  box->Add(picture);
  // The fillers above and below the button row share the space under the picture, which centres
  // the row there.
  AddStretch(box);
  buttonRow->SetFixedHeight(50);
  box->Add(buttonRow);
  AddStretch(box);
  page->Add(box);
}
