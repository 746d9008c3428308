#pragma once

// Building blocks of the update window's pages: the skin buttons and the
// layout that the "no update" and "update offered" pages share.

#include "dui/controls/CButtonUI.h"
#include "foundation/controls/ZBoxes.h"
// The fonts the update window registers: StandardWizardFont.
#include "setup_common/window/SetupWizardFrame.h"

// A 160 × 50 button with font 3.
CButtonUI* MakeUpdateButton(const char16_t* name, const char16_t* text, DWORD textColor);

// Fills `page`: a box holding a 230-high picture `background`, a filler, the
// 50-high `buttonRow` and a filler.
void BuildOfferLayout(CContainerUI* page, const char16_t* background, ZHorizontalBox* buttonRow);
