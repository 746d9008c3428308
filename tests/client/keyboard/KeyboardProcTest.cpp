/*
 * Feeds keyboard_proc hand-built hook records and checks its result: 1 where a key is swallowed, 0
 * where it passes. One test runs a single fixed sequence, because the Ctrl and Alt seen flags stay
 * set; the other checks that installing with no window fails while removing with nothing installed
 * succeeds.
 */
#include <gtest/gtest.h>

#include "client/keyboard/KeyboardHook.h"
#include "platform/window/Messages.h"

namespace {

// Only vkCode is filled in; the record's address becomes the lParam, and code defaults to
// HC_ACTION.
LRESULT Key(DWORD vk, WPARAM type, int code = HC_ACTION) {
  KBDLLHOOKSTRUCT record;
  record.vkCode = vk;
  return keyboard_proc(code, type, reinterpret_cast<LPARAM>(&record));
}

// The seen flags are process-wide and never cleared, so the whole life of
// the lock is one sequence of key events here.
TEST(KeyboardProcTest, WindowsKeysAlwaysAndEscAndTabOnlyAfterTheirModifierWasSeen) {
  struct Step {
    const char* what;
    DWORD vk;
    WPARAM type;
    int code;
    LRESULT expected;
  };
  // Traced: Esc gives 0 until the right Ctrl's WM_KEYUP, as the left Ctrl's WM_SYSKEYUP sets
  // nothing; Tab gives 0 until the left Alt's WM_SYSKEYDOWN, then even its release gives 1.
  const Step steps[] = {
      {"left Windows key", VK_LWIN, WM_KEYDOWN, HC_ACTION, 1},
      {"right Windows key release", VK_RWIN, WM_KEYUP, HC_ACTION, 1},
      {"Windows key with a code other than HC_ACTION", VK_LWIN, WM_KEYDOWN, 3, 0},
      {"Windows key in a message that is not a key message", VK_LWIN, WM_CHAR, HC_ACTION, 0},
      {"Esc before any Ctrl", VK_ESCAPE, WM_KEYDOWN, HC_ACTION, 0},
      {"Tab before any Alt", VK_TAB, WM_KEYDOWN, HC_ACTION, 0},
      {"Ctrl released through WM_SYSKEYUP sets nothing", VK_LCONTROL, WM_SYSKEYUP, HC_ACTION, 0},
      {"Esc still passes", VK_ESCAPE, WM_KEYDOWN, HC_ACTION, 0},
      {"right Ctrl release", VK_RCONTROL, WM_KEYUP, HC_ACTION, 0},
      {"plain Esc after the Ctrl", VK_ESCAPE, WM_KEYDOWN, HC_ACTION, 1},
      {"Esc in WM_SYSKEYUP", VK_ESCAPE, WM_SYSKEYUP, HC_ACTION, 1},
      {"Tab still passes after Ctrl", VK_TAB, WM_KEYDOWN, HC_ACTION, 0},
      {"left Alt press", VK_LMENU, WM_SYSKEYDOWN, HC_ACTION, 0},
      {"plain Tab after the Alt", VK_TAB, WM_KEYUP, HC_ACTION, 1},
      {"an ordinary letter", 'A', WM_KEYDOWN, HC_ACTION, 0},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Key(step.vk, step.type, step.code), step.expected) << step.what;
  }
  EXPECT_TRUE(KeyboardLockCtrlSeen());
  EXPECT_TRUE(KeyboardLockAltSeen());
  EXPECT_EQ(keyboard_proc(HC_ACTION, WM_KEYDOWN, 0), 0) << "a missing record passes";
}

TEST(KeyboardProcTest, InstallWithoutWindowInstallsNothingAndRemovingNothingSucceeds) {
  EXPECT_FALSE(winkill_install_hook(nullptr));
  EXPECT_TRUE(winkill_remove_hook());
}

}  // namespace
