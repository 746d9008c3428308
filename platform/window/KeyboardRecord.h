#pragma once

// The low-level keyboard record of a key event, as a keyboard hook reads it
// (its lParam), and the left and right modifier keys it names.

#include <cstdint>

#include "platform/types.h"

struct KBDLLHOOKSTRUCT {
  DWORD vkCode = 0;
  DWORD scanCode = 0;
  DWORD flags = 0;
  DWORD time = 0;
  std::uintptr_t dwExtraInfo = 0;
};

inline constexpr DWORD VK_LCONTROL = 0xA2;
inline constexpr DWORD VK_RCONTROL = 0xA3;
inline constexpr DWORD VK_LMENU = 0xA4;
inline constexpr DWORD VK_RMENU = 0xA5;
