#pragma once

// Image attributes the setup programs' skins share.

#include "platform/text/CString.h"

// The blue button picture "btn_bkg_3.png": the 50 × 25 frame at rows
// [top, top + 25), its 10-pixel corners kept when stretched.
CString SetupBlueButtonImage(int top);
