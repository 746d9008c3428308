#pragma once

// The window icon of a setup program, taken from its embedded icon resource
// (type "ICON", a PNG picture). GUI thread.

#include "platform/types.h"

// False, and the icon left as it was, when the resource is missing or not a
// picture.
bool SetWindowIconFromResource(HWND window, int iconId);
