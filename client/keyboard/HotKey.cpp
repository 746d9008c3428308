/*
 * Registers hot keys through the shared KeyGrabber, starting it first; a null window or a failed
 * start gives false.
 */
#include "client/keyboard/HotKey.h"

bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk) {
  if (window == nullptr) return false;
  KeyGrabber& grabber = TheKeyGrabber();
  if (!grabber.Start()) return false;
  return grabber.AddHotKey(window, id, modifiers, vk);
}

bool UnregisterHotKey(HWND window, int id) { return TheKeyGrabber().RemoveHotKey(window, id); }
