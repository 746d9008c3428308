#pragma once

// Image attributes the setup programs' skins share.

#include "platform/text/CString.h"

class CButtonUI;

// The blue button picture "btn_bkg_3.png": the 50 × 25 frame at rows
// [top, top + 25), its 10-pixel corners kept when stretched.
CString SetupBlueButtonImage(int top);

// The rows of the blue picture's normal, hot and pressed frames. Some blue
// buttons show the hot frame while pressed.
inline constexpr int kBlueNormalTop = 0;
inline constexpr int kBlueHotTop = 25;
inline constexpr int kBluePressedTop = 50;

// Paints `button` blue: the normal and hot frames, and the frame at
// `pushedTop` while pressed.
void SetSetupBlueButtonImages(CButtonUI* button, int pushedTop = kBluePressedTop);
