#pragma once

// The desktop side of the keyboard lock and of the hot keys: a connection
// of its own to the X server that watches every key event of the display
// (XInput2 raw events, which arrive whoever has the focus) and grabs the keys
// that must reach no other program. Grabbed key presses come to this
// connection and go nowhere else; a hot key's press is posted to its window
// as WM_HOTKEY. From a grabbed press until every key pressed since is up
// again the whole keyboard is this connection's, so that no release reaches
// a program that never saw its press. GUI thread; events are read in the Qt
// event loop, and the desktop's keys wait for it while a grabbed key is down.

#include "platform/types.h"
#include "platform/window/KeyboardRecord.h"

#include <functional>
#include <memory>

// RegisterHotKey modifiers.
inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT MOD_WIN = 0x0008;

class KeyGrabber {
 public:
  KeyGrabber();
  ~KeyGrabber();
  KeyGrabber(const KeyGrabber&) = delete;
  KeyGrabber& operator=(const KeyGrabber&) = delete;

  // Connects to the display and starts watching; true when watching (also
  // when it already was). False without a display or without XInput2.
  bool Start();

  // Called with every key press (WM_KEYDOWN, or WM_SYSKEYDOWN while an Alt
  // key is down) and release of the display, after it happened.
  using KeyObserver = std::function<void(const KBDLLHOOKSTRUCT& record, WPARAM type)>;
  void SetKeyObserver(KeyObserver observer);

  // Holds the key back from every program, with any modifiers.
  void SetKeySwallowed(DWORD vk, bool swallowed);
  // Holds the key back while the modifier key (VK_CONTROL, VK_MENU) is down.
  void SetComboSwallowed(DWORD vk, DWORD modifierVk, bool swallowed);

  // Hot keys: the key with exactly these MOD_* modifiers (Caps Lock and Num
  // Lock aside) reaches no other program and posts WM_HOTKEY (wParam id,
  // lParam modifiers | vk << 16) to `window`.
  bool AddHotKey(HWND window, int id, UINT modifiers, UINT vk);
  bool RemoveHotKey(HWND window, int id);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The process's one grabber (never destroyed: its connection lives as long
// as the process).
KeyGrabber& TheKeyGrabber();
