#pragma once

// Asking a top-level window to close the way a window manager does when the
// user clicks its close box or presses Alt+F4: a WM_DELETE_WINDOW client
// message to the X window. The program decides what happens then.

#include "platform/types.h"

namespace testing_support {

// Sends the request to the window's top-level X window (one of this
// process or of another). False when the window has no X window or no
// display is open.
bool SendWindowManagerClose(HWND hwnd);

}  // namespace testing_support
