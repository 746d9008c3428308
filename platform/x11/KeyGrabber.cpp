#include "platform/x11/KeyGrabber.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/x11/X11Display.h"

namespace {

// Caps Lock and Num Lock must not change what a grab catches.
const unsigned kIgnoredLocks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned kHotKeyModifierMask = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

KeySym KeySymOfVirtualKey(DWORD vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  switch (vk) {
    case VK_LWIN: return XK_Super_L;
    case VK_RWIN: return XK_Super_R;
    case VK_ESCAPE: return XK_Escape;
    case VK_TAB: return XK_Tab;
    default: return NoSymbol;
  }
}

DWORD VirtualKeyOfKeySym(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<DWORD>('A' + (sym - XK_a));
  if (sym >= XK_0 && sym <= XK_9) return static_cast<DWORD>('0' + (sym - XK_0));
  switch (sym) {
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Alt_L: return VK_LMENU;
    case XK_Alt_R: return VK_RMENU;
    case XK_Super_L: return static_cast<DWORD>(VK_LWIN);
    case XK_Super_R: return static_cast<DWORD>(VK_RWIN);
    case XK_Escape: return static_cast<DWORD>(VK_ESCAPE);
    case XK_Tab: return static_cast<DWORD>(VK_TAB);
    case XK_Shift_L: return 0xA0;
    case XK_Shift_R: return 0xA1;
    default: return 0;
  }
}

unsigned ModifierMaskOf(UINT modifiers) {
  unsigned mask = 0;
  if (modifiers & MOD_ALT) mask |= Mod1Mask;
  if (modifiers & MOD_CONTROL) mask |= ControlMask;
  if (modifiers & MOD_SHIFT) mask |= ShiftMask;
  if (modifiers & MOD_WIN) mask |= Mod4Mask;
  return mask;
}

unsigned ModifierMaskOfVirtualKey(DWORD vk) {
  if (vk == VK_CONTROL) return ControlMask;
  if (vk == VK_MENU) return Mod1Mask;
  return 0;
}

struct HotKey {
  HWND window = nullptr;
  int id = 0;
  UINT modifiers = 0;
  UINT vk = 0;
  KeyCode keycode = 0;
  unsigned mask = 0;
};

}  // namespace

struct KeyGrabber::Impl {
  x11::OwnDisplay connection;
  Display* display = nullptr;  // the connection's, once watching
  Window root = 0;
  int xiOpcode = -1;
  QSocketNotifier* notifier = nullptr;  // owned; lives as long as the process
  KeyObserver observer;
  std::set<DWORD> swallowed;
  std::set<std::pair<DWORD, DWORD>> combos;
  std::vector<HotKey> hotKeys;
  // Keys whose press came to us through a grab and that are still down: the
  // keyboard stays ours until the last of them is up.
  std::set<KeyCode> heldKeys;
  bool keyboardHeld = false;
  bool altDown = false;
  bool draining = false;

  KeyCode KeyCodeOf(DWORD vk) const {
    KeySym sym = KeySymOfVirtualKey(vk);
    return sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  }

  // Every modifier combination that holds `required`.
  template <class Action>
  static void ForEachMaskWith(unsigned required, Action action) {
    for (unsigned mask = 0; mask < 256; ++mask) {
      if ((mask & required) == required) action(mask);
    }
  }

  void Commit() {
    XSync(display, False);
    Drain();
  }

  void Drain() {
    if (draining) return;
    draining = true;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      Handle(event);
    }
    draining = false;
  }

  void Handle(XEvent& event) {
    if (event.type == KeyPress) {
      OnGrabbedKeyPress(event.xkey);
      return;
    }
    if (event.type == KeyRelease) {
      OnGrabbedKeyRelease(event.xkey);
      return;
    }
    if (event.type != GenericEvent || event.xcookie.extension != xiOpcode) return;
    if (!XGetEventData(display, &event.xcookie)) return;
    int type = event.xcookie.evtype;
    if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
      const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
      OnRawKey(static_cast<KeyCode>(raw->detail), type == XI_RawKeyPress, raw->time);
    }
    XFreeEventData(display, &event.xcookie);
  }

  void OnRawKey(KeyCode keycode, bool pressed, Time time) {
    DWORD vk = VirtualKeyOfKeySym(XkbKeycodeToKeysym(display, keycode, 0, 0));
    bool isAlt = vk == VK_LMENU || vk == VK_RMENU;
    WPARAM type = 0;
    if (pressed) {
      type = (altDown || isAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
      if (isAlt) altDown = true;
    } else {
      type = altDown ? WM_SYSKEYUP : WM_KEYUP;
      if (isAlt) altDown = false;
    }
    if (vk == 0 || !observer) return;
    KBDLLHOOKSTRUCT record;
    record.vkCode = vk;
    record.scanCode = keycode;
    record.time = static_cast<DWORD>(time);
    KeyObserver current = observer;  // the observer may replace itself
    current(record, type);
  }

  void OnGrabbedKeyPress(const XKeyEvent& key) {
    HoldKeyboardUntilReleased(key);
    unsigned state = key.state & kHotKeyModifierMask;
    for (const HotKey& hotKey : hotKeys) {
      if (hotKey.keycode == key.keycode && hotKey.mask == state) {
        PostMessage(hotKey.window, WM_HOTKEY, static_cast<WPARAM>(hotKey.id),
                    static_cast<LPARAM>(hotKey.modifiers | (hotKey.vk << 16)));
        return;
      }
    }
    // Any other grabbed key is swallowed: it has reached nobody.
  }

  // A key grab ends with the release of the key that started it: a second
  // held-back key pressed meanwhile (the right Windows key while the left is
  // down) would then be released to the window with the focus, which saw
  // neither press. So the keys are grabbed with the keyboard frozen, and the
  // first grabbed press makes the grab one of the whole keyboard, still
  // frozen: the server hands this connection one key event at a time, and
  // the keyboard goes back to the desktop with the release of the last key
  // pressed since, before the server delivers anything after it. Keys pressed
  // while a held-back key is down go nowhere either. As with the system's
  // keyboard hook, the desktop's keys wait for this thread meanwhile.
  void HoldKeyboardUntilReleased(const XKeyEvent& key) {
    heldKeys.insert(static_cast<KeyCode>(key.keycode));
    if (!keyboardHeld) {
      keyboardHeld = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeSync, key.time) == GrabSuccess;
    }
    // Without the keyboard the key grab goes on as the server runs it.
    XAllowEvents(display, keyboardHeld ? SyncKeyboard : AsyncKeyboard, key.time);
    XFlush(display);
  }

  void OnGrabbedKeyRelease(const XKeyEvent& key) {
    heldKeys.erase(static_cast<KeyCode>(key.keycode));
    if (!keyboardHeld) return;
    if (heldKeys.empty()) {
      XUngrabKeyboard(display, key.time);
      keyboardHeld = false;
    } else {
      XAllowEvents(display, SyncKeyboard, key.time);
    }
    XFlush(display);
  }
};

KeyGrabber::KeyGrabber() : m_impl(std::make_unique<Impl>()) {}

KeyGrabber::~KeyGrabber() { delete m_impl->notifier; }

bool KeyGrabber::Start() {
  Impl& impl = *m_impl;
  if (impl.display != nullptr) return true;
  // A key that another program has grabbed already refuses our grab with an
  // error: expected, and no reason to end the process.
  x11::OwnDisplay connection = x11::OpenDisplay(x11::XErrors::kIgnored);
  Display* display = connection.get();
  if (display == nullptr) return false;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 0;
  if (!XQueryExtension(display, "XInputExtension", &impl.xiOpcode, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    return false;
  }
  impl.connection = std::move(connection);
  impl.display = display;
  impl.root = DefaultRootWindow(display);
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawKeyRelease);
  XIEventMask mask;
  mask.deviceid = XIAllMasterDevices;
  mask.mask_len = sizeof(bits);
  mask.mask = bits;
  XISelectEvents(display, impl.root, &mask, 1);
  impl.notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read);
  QObject::connect(impl.notifier, &QSocketNotifier::activated, [this] { m_impl->Drain(); });
  impl.Commit();
  return true;
}

void KeyGrabber::SetKeyObserver(KeyObserver observer) { m_impl->observer = std::move(observer); }

void KeyGrabber::SetKeySwallowed(DWORD vk, bool swallowed) {
  Impl& impl = *m_impl;
  if (impl.display == nullptr || impl.swallowed.contains(vk) == swallowed) return;
  KeyCode keycode = impl.KeyCodeOf(vk);
  if (keycode == 0) return;
  if (swallowed) {
    XGrabKey(impl.display, keycode, AnyModifier, impl.root, False, GrabModeAsync, GrabModeSync);
    impl.swallowed.insert(vk);
  } else {
    XUngrabKey(impl.display, keycode, AnyModifier, impl.root);
    impl.swallowed.erase(vk);
    // Ungrabbing with AnyModifier also dropped the key's other grabs.
    for (const auto& combo : impl.combos) {
      if (combo.first != vk) continue;
      Impl::ForEachMaskWith(ModifierMaskOfVirtualKey(combo.second), [&](unsigned mask) {
        XGrabKey(impl.display, keycode, mask, impl.root, False, GrabModeAsync, GrabModeSync);
      });
    }
  }
  impl.Commit();
}

void KeyGrabber::SetComboSwallowed(DWORD vk, DWORD modifierVk, bool swallowed) {
  Impl& impl = *m_impl;
  auto combo = std::make_pair(vk, modifierVk);
  if (impl.display == nullptr || impl.combos.contains(combo) == swallowed) return;
  KeyCode keycode = impl.KeyCodeOf(vk);
  unsigned required = ModifierMaskOfVirtualKey(modifierVk);
  if (keycode == 0 || required == 0) return;
  if (swallowed) {
    impl.combos.insert(combo);
  } else {
    impl.combos.erase(combo);
  }
  // While the key is swallowed with any modifiers, its AnyModifier grab
  // already holds the combination back.
  if (!impl.swallowed.contains(vk)) {
    Impl::ForEachMaskWith(required, [&](unsigned mask) {
      if (swallowed) {
        XGrabKey(impl.display, keycode, mask, impl.root, False, GrabModeAsync, GrabModeSync);
      } else {
        XUngrabKey(impl.display, keycode, mask, impl.root);
      }
    });
  }
  impl.Commit();
}

bool KeyGrabber::AddHotKey(HWND window, int id, UINT modifiers, UINT vk) {
  Impl& impl = *m_impl;
  if (impl.display == nullptr) return false;
  for (const HotKey& hotKey : impl.hotKeys) {
    if (hotKey.window == window && hotKey.id == id) return false;
  }
  HotKey hotKey{window, id, modifiers, vk, impl.KeyCodeOf(vk), ModifierMaskOf(modifiers)};
  if (hotKey.keycode == 0) return false;
  for (unsigned locks : kIgnoredLocks) {
    XGrabKey(impl.display, hotKey.keycode, hotKey.mask | locks, impl.root, False, GrabModeAsync, GrabModeSync);
  }
  impl.hotKeys.push_back(hotKey);
  impl.Commit();
  return true;
}

bool KeyGrabber::RemoveHotKey(HWND window, int id) {
  Impl& impl = *m_impl;
  for (auto it = impl.hotKeys.begin(); it != impl.hotKeys.end(); ++it) {
    if (it->window != window || it->id != id) continue;
    for (unsigned locks : kIgnoredLocks) XUngrabKey(impl.display, it->keycode, it->mask | locks, impl.root);
    impl.hotKeys.erase(it);
    impl.Commit();
    return true;
  }
  return false;
}

KeyGrabber& TheKeyGrabber() {
  static KeyGrabber* grabber = new KeyGrabber;  // see the header: never destroyed
  return *grabber;
}
