#pragma once

// The window messages that another process may send to our windows. Only
// numbers registered here are sent or accepted across processes; everything
// else a foreign process sends is ignored, so a stray or hostile client cannot
// drive our windows. Any thread.

#include "platform/types.h"

// The X11 ClientMessage type that carries a window message.
inline constexpr const char* kWindowMessageAtom = "_LUMOVA_WINDOW_MESSAGE";

void AllowCrossProcessMessage(UINT message);
bool IsCrossProcessMessage(UINT message);
