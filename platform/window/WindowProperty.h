#pragma once

// Named window properties that other processes can see: on X11 a 32-bit
// property of the window's top-level native window. A program marks its main
// window this way so that a second start can find it. GUI thread for our own
// windows.

#include <vector>

#include "platform/text/CString.h"
#include "platform/types.h"

bool SetProp(HWND hwnd, const CString& name, std::intptr_t value);
// 0 when the window has no such property.
std::intptr_t GetProp(HWND hwnd, const CString& name);
bool RemoveProp(HWND hwnd, const CString& name);
