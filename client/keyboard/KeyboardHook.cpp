#include "client/keyboard/KeyboardHook.h"

#include "platform/x11/KeyGrabber.h"
#include "platform/window/Messages.h"

namespace {

// Process-wide state of the lock (UI thread).
bool g_installed = false;
HWND g_window = nullptr;
unsigned char g_ctrlSeen = 0;
unsigned char g_altSeen = 0;

bool IsKeyMessage(WPARAM type) {
  return type == WM_KEYDOWN || type == WM_KEYUP || type == WM_SYSKEYDOWN || type == WM_SYSKEYUP;
}

// Which keys the desktop must hold back now: the Windows keys always, Esc
// and Tab once their modifier has been seen. Esc with Ctrl down and Tab with
// Alt down are held back from the start: their modifier's press is seen
// before them, but its event may reach us only after the server has already
// delivered the key.
void UpdateGrabs() {
  KeyGrabber& grabber = TheKeyGrabber();
  grabber.SetComboSwallowed(VK_ESCAPE, VK_CONTROL, true);
  grabber.SetComboSwallowed(VK_TAB, VK_MENU, true);
  grabber.SetKeySwallowed(VK_LWIN, true);
  grabber.SetKeySwallowed(VK_RWIN, true);
  grabber.SetKeySwallowed(VK_ESCAPE, g_ctrlSeen != 0);
  grabber.SetKeySwallowed(VK_TAB, g_altSeen != 0);
}

}  // namespace

LRESULT keyboard_proc(int code, WPARAM type, LPARAM info) {
  if (code == HC_ACTION && IsKeyMessage(type) && info != 0) {
    const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(info);
    DWORD vk = record->vkCode;
    if (type != WM_SYSKEYUP) {
      if (vk == VK_LCONTROL || vk == VK_RCONTROL) g_ctrlSeen = 1;
      if (vk == VK_LMENU || vk == VK_RMENU) g_altSeen = 1;
    }
    if (vk == VK_LWIN || vk == VK_RWIN) return 1;
    if (g_ctrlSeen != 0 && vk == VK_ESCAPE) return 1;
    if (g_altSeen != 0 && vk == VK_TAB) return 1;
  }
  return 0;  // no further hook on this desktop
}

bool winkill_install_hook(HWND window) {
  if (g_installed || window == nullptr) return g_installed;
  KeyGrabber& grabber = TheKeyGrabber();
  if (!grabber.Start()) return false;
  grabber.SetKeyObserver([](const KBDLLHOOKSTRUCT& record, WPARAM type) {
    keyboard_proc(HC_ACTION, type, reinterpret_cast<LPARAM>(&record));
    UpdateGrabs();
  });
  g_window = window;
  g_installed = true;
  UpdateGrabs();
  return true;
}

bool winkill_remove_hook() {
  if (!g_installed) return true;
  KeyGrabber& grabber = TheKeyGrabber();
  grabber.SetKeyObserver(nullptr);
  grabber.SetComboSwallowed(VK_ESCAPE, VK_CONTROL, false);
  grabber.SetComboSwallowed(VK_TAB, VK_MENU, false);
  for (DWORD vk : {static_cast<DWORD>(VK_LWIN), static_cast<DWORD>(VK_RWIN), static_cast<DWORD>(VK_ESCAPE),
                   static_cast<DWORD>(VK_TAB)}) {
    grabber.SetKeySwallowed(vk, false);
  }
  g_installed = false;
  g_window = nullptr;
  return true;
}

bool KeyboardLockCtrlSeen() { return g_ctrlSeen != 0; }

bool KeyboardLockAltSeen() { return g_altSeen != 0; }
