#pragma once

// Building blocks of the installer's pages: fonts, the blue button, the
// check-box option, labels and the top panel with the logo and brand name.

#include "dui/controls/CButtonUI.h"
#include "dui/controls/CLabelUI.h"
#include "dui/controls/COptionUI.h"
#include "foundation/controls/ZBoxes.h"
// The fonts the main window registers: StandardWizardFont.
#include "setup_common/window/SetupWizardFrame.h"

namespace installer {

// A 240 × 40 blue button with font 3 and the normal, hot and pushed frames.
CButtonUI* MakeInstallerButton(const char16_t* name, const char16_t* text);
// A check-box option 166 wide with the "check.png" frames.
COptionUI* MakeCheckOption(const char16_t* name, const char16_t* text, int height, bool selected);
CLabelUI* MakeTextLabel(const char16_t* name, const char16_t* text, UINT style);
// The white 120-high panel below a page's picture, with `button` in its
// middle.
CContainerUI* MakeButtonPanel(CButtonUI* button);
// The 230-high panel with "u2.png", the logo and the brand name.
CContainerUI* MakeTopPanel(const CString& brandName);

}  // namespace installer
