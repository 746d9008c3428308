#pragma once

// The drop shadow as the setup programs' windows set it up: a skin image
// stretched 27 pixels around the window, without offsets. GUI thread.

#include "platform/text/CString.h"
#include "platform/types.h"
#include "setup_common/window/CShadowWindow.h"

inline constexpr int kSetupShadowSize = 27;

// Decides once whether shadows can be drawn, takes the named skin image when
// it loads (else the computed shadow stays), sets offsets 0 and 0 and
// attaches the shadow to `window`.
void InitSetupShadow(Velnix::CShadowWindow& shadow, HWND window, const CString& imageName);

// Replaces the shadow's image by the named skin image when it loads; a
// missing image leaves the previous one.
void SetSetupShadowImage(Velnix::CShadowWindow& shadow, const CString& imageName);
