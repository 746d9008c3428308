#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "client/keyboard/HotKey.h"
#include "client/keyboard/KeyboardHook.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using testing_support::ClickAt;
using testing_support::GuiTestApp;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;

namespace {

// A window that keeps every key press and every key release it receives.
class KeyRecorder : public QWidget {
 public:
  KeyRecorder() {
    setWindowTitle("keyboard lock test");
    resize(300, 200);
    setFocusPolicy(Qt::StrongFocus);
  }
  std::vector<int> presses;
  std::vector<int> releases;

 protected:
  void keyPressEvent(QKeyEvent* event) override { presses.push_back(event->key()); }
  void keyReleaseEvent(QKeyEvent* event) override { releases.push_back(event->key()); }
};

// What of a key reached the window.
struct Arrived {
  bool press = false;
  bool release = false;
};

// Types `xdotoolKeys` with the real keyboard and tells whether the window
// received the press and the release of `key`.
Arrived Receives(KeyRecorder& window, const std::string& xdotoolKeys, int key) {
  window.presses.clear();
  window.releases.clear();
  window.activateWindow();
  window.setFocus();
  RunShell("xdotool key --clearmodifiers " + xdotoolKeys + " key F12");
  // F12 is never held back: once its release has arrived, so has everything
  // before it.
  bool sawMarker = ProcessEventsUntil(
      [&] { return std::find(window.releases.begin(), window.releases.end(), Qt::Key_F12) != window.releases.end(); },
      5000);
  EXPECT_TRUE(sawMarker) << "the window did not get the keyboard for " << xdotoolKeys;
  auto in = [&](const std::vector<int>& keys) {
    auto has = [&](int k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
    // Qt reports the Windows keys as Meta on some keyboard maps.
    if (key == Qt::Key_Super_L || key == Qt::Key_Super_R) return has(key) || has(Qt::Key_Meta);
    return has(key);
  };
  return Arrived{in(window.presses), in(window.releases)};
}

class KeyboardLockTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GuiTestApp(); }
};

TEST_F(KeyboardLockTest, GrabbedKeysReachNoWindowAndEscAndTabFollowTheirModifiers) {
  KeyRecorder window;
  window.show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.isVisible(); }));
  ClickAt(&window, 150, 100);

  // Without the lock every key arrives, pressed and released.
  for (auto [keys, key] : {std::pair{"Escape", Qt::Key_Escape},
                           {"Tab", Qt::Key_Tab},
                           {"super", Qt::Key_Super_L},
                           {"Super_R", Qt::Key_Super_R}}) {
    Arrived arrived = Receives(window, keys, key);
    EXPECT_TRUE(arrived.press && arrived.release) << keys << " without the lock";
  }

  ASSERT_TRUE(winkill_install_hook(HwndFromWidget(&window)));
  EXPECT_TRUE(winkill_install_hook(HwndFromWidget(&window))) << "a second install keeps the first lock";

  // A held-back key is held back whole: its release would tell another
  // program (a desktop's menu opens on the Windows key's release) as much as
  // its press.
  struct Step {
    const char* keys;
    int key;
    bool arrives;
  };
  const Step steps[] = {
      {"super", Qt::Key_Super_L, false},
      // xdotool presses the left one first and lets it go first: the right
      // one's grab ends before its release.
      {"Super_R", Qt::Key_Super_R, false},
      {"Escape", Qt::Key_Escape, true},        // no Ctrl seen yet
      {"Tab", Qt::Key_Tab, true},              // no Alt seen yet
      {"ctrl+Escape", Qt::Key_Escape, false},  // Ctrl+Esc
      {"Escape", Qt::Key_Escape, false},       // after the first Ctrl
      {"Tab", Qt::Key_Tab, true},              // Ctrl does not lock Tab
      {"alt+Tab", Qt::Key_Tab, false},         // Alt+Tab
      {"Tab", Qt::Key_Tab, false},             // after the first Alt
      {"Super_R", Qt::Key_Super_R, false},     // again, with both flags set
      {"a", Qt::Key_A, true},
  };
  for (const Step& step : steps) {
    Arrived arrived = Receives(window, step.keys, step.key);
    EXPECT_EQ(arrived.press, step.arrives) << step.keys << " pressed";
    EXPECT_EQ(arrived.release, step.arrives) << step.keys << " released";
  }
  EXPECT_TRUE(KeyboardLockCtrlSeen());
  EXPECT_TRUE(KeyboardLockAltSeen());

  ASSERT_TRUE(winkill_remove_hook());
  for (auto [keys, key] :
       {std::pair{"Escape", Qt::Key_Escape}, {"super", Qt::Key_Super_L}, {"Super_R", Qt::Key_Super_R}}) {
    Arrived arrived = Receives(window, keys, key);
    EXPECT_TRUE(arrived.press && arrived.release) << keys << " after the lock";
  }
}

TEST_F(KeyboardLockTest, HotKeyIsPostedToItsWindowAndKeptFromTheOthers) {
  KeyRecorder window;
  int hotKeys = 0;
  LPARAM lastParam = 0;
  window.show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.isVisible(); }));
  HWND hwnd = HwndFromWidget(&window);
  SetWindowMessageHandler(hwnd, [&](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_HOTKEY && wParam == 51) {
      ++hotKeys;
      lastParam = lParam;
      return 0;
    }
    return DefWindowProc(h, message, wParam, lParam);
  });
  RunShell("xdotool mousemove 0 0");  // a synchronous move to the same place would wait
  ClickAt(&window, 150, 100);
  ASSERT_TRUE(RegisterHotKey(hwnd, 51, MOD_ALT, 'D'));
  EXPECT_FALSE(RegisterHotKey(hwnd, 51, MOD_ALT, 'D')) << "one id once per window";
  EXPECT_FALSE(Receives(window, "alt+d", Qt::Key_D).press);
  EXPECT_EQ(hotKeys, 1);
  EXPECT_EQ(lastParam, static_cast<LPARAM>(MOD_ALT | ('D' << 16)));
  EXPECT_TRUE(Receives(window, "d", Qt::Key_D).press) << "without Alt the letter is an ordinary key";
  EXPECT_EQ(hotKeys, 1);
  ASSERT_TRUE(UnregisterHotKey(hwnd, 51));
  EXPECT_TRUE(Receives(window, "alt+d", Qt::Key_D).press);
  EXPECT_EQ(hotKeys, 1);
}

}  // namespace
