#pragma once

// Building blocks of the installer's pages: fonts, the blue button, the
// check-box option, labels and the top panel with the logo and brand name.

#include "dui/controls/CButtonUI.h"
#include "dui/controls/CLabelUI.h"
#include "dui/controls/COptionUI.h"
#include "foundation/controls/ZBoxes.h"

namespace installer {

// Font indices the installer's main window registers ("微软雅黑").
enum InstallerFont { kFont12 = 0, kFont14 = 1, kFont14Underlined = 2, kFont16 = 3, kFont18 = 4, kFont20 = 5 };

// A 240 × 40 blue button with font 3 and the normal, hot and pushed frames.
CButtonUI* MakeInstallerButton(const char16_t* name, const char16_t* text);
// A check-box option 166 wide with the "check.png" frames.
COptionUI* MakeCheckOption(const char16_t* name, const char16_t* text, int height, bool selected);
CLabelUI* MakeTextLabel(const char16_t* name, const char16_t* text, UINT style);
// The 230-high panel with "u2.png", the logo and the brand name.
CContainerUI* MakeTopPanel(const CString& brandName);

}  // namespace installer
