#pragma once

// Building blocks of the uninstaller's window: its fonts, buttons and labels,
// and the progress arithmetic of its last page.

#include "dui/controls/CButtonUI.h"
#include "dui/controls/CLabelUI.h"
#include "foundation/controls/ZBoxes.h"

namespace uninstaller {

// Font indices the window registers ("微软雅黑").
enum UninstallFont {
  kFont14 = 0,
  kFont15 = 1,
  kFont16 = 2,
  kFont16Bold = 3,
  kFont16b = 4,
  kFont17Bold = 5,
  kFont22 = 6,
  kFont16Title = 7
};

CButtonUI* MakeButton(const char16_t* name, const char16_t* text, int width, int height, DWORD textColor);
// A blue button with the normal, hot and pushed frames.
CButtonUI* MakeBlueButton(const char16_t* name, const char16_t* text, int width, int height);
CLabelUI* MakeLabel(const char16_t* name, const char16_t* text, int font, UINT style, int height);

// The fill width for done / total of a 450-pixel bar (truncated, at most
// 443), and the percentage text; total must be positive.
int UninstallFillWidth(WPARAM done, LPARAM total);
CString UninstallProgressText(WPARAM done, LPARAM total);

}  // namespace uninstaller
