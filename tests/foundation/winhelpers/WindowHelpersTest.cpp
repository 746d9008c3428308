/*
 * Checks the window helpers on registered Qt widgets: finding windows by a property, sending a
 * message to every window of a process, hiding and showing the dock windows, and the tray tip.
 * ClosingWindow counts the WM_CLOSE messages it receives, so each test can see which windows a
 * broadcast reached.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/winhelpers/TrayIcon.h"
#include "foundation/winhelpers/WindowHelpers.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowProperty.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/LinePeer.h"
#include "tests/support/TempDir.h"

using testing_support::GuiTestApp;
using testing_support::LinePeer;
using testing_support::RunShell;

namespace {

class WindowHelpersTest : public ::testing::Test {
 protected:
  // Makes sure the GUI test application exists before any widget is created.
  void SetUp() override { GuiTestApp(); }
};

// A window that counts the WM_CLOSE messages it gets and then closes.
struct ClosingWindow {
  explicit ClosingWindow(QWidget* parent = nullptr) : widget(new QWidget(parent)) {
    // The handler captures this, so a ClosingWindow must stay where it was built. DefWindowProc
    // destroys the window on WM_CLOSE, which is why IsWindow turns false after a counted close.
    hwnd = RegisterWindow(widget, [this](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == WM_CLOSE) ++closes;
      return DefWindowProc(h, message, w, l);
    });
  }
  QWidget* widget;
  HWND hwnd;
  int closes = 0;
};

TEST_F(WindowHelpersTest, FindsOurHiddenWindowByItsPropertyAndIgnoresZeroValues) {
  ClosingWindow marked;
  ClosingWindow zero;
  // A name ending in one letter from the pid, e.g. pid 1000 gives 1000 % 26 = 12 and the letter
  // 'm', so that concurrent test processes usually look for different properties.
  CString name = CString(u"DEFAULTMARK_PAPYRA_helpers") + CString(std::u16string(1, u'a' + getpid() % 26));
  ASSERT_TRUE(SetProp(marked.hwnd, name, 20180823));
  // A window whose property value is zero is not reported, although it carries the property.
  ASSERT_TRUE(SetProp(zero.hwnd, name, 0));
  std::vector<HWND> found;
  FindWindowWithProperty(name, found);
  EXPECT_EQ(found, std::vector<HWND>{marked.hwnd});
  DestroyWindow(marked.hwnd);
  DestroyWindow(zero.hwnd);
}

TEST_F(WindowHelpersTest, SendsToEveryWindowOfTheProcessAndItsChildrenExceptTheSkippedOne) {
  ClosingWindow main;
  ClosingWindow child(main.widget);
  ClosingWindow other;
  // The record holds the target pid, the message, its two parameters and a window to skip (null
  // skips none).
  WindowMessageRecord record{static_cast<DWORD>(getpid()), WM_CLOSE, 0, 0, main.hwnd};
  EnumWindows(SendMessageToProcessWindows, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(main.closes, 0);
  EXPECT_EQ(child.closes, 1);  // a child of the skipped window still gets it
  EXPECT_EQ(other.closes, 1);
  EXPECT_TRUE(IsWindow(main.hwnd));
  EXPECT_FALSE(IsWindow(other.hwnd));

  WindowMessageRecord all{static_cast<DWORD>(getpid()), WM_CLOSE, 0, 0, nullptr};
  EnumWindows(SendMessageToProcessWindows, reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(main.closes, 1);
  EXPECT_FALSE(IsWindow(main.hwnd));

  // Any pid other than this one: no window of this process may get the message.
  WindowMessageRecord foreign{static_cast<DWORD>(getpid()) + 100000, WM_CLOSE, 0, 0, nullptr};
  ClosingWindow untouched;
  EnumWindows(SendMessageToProcessWindows, reinterpret_cast<LPARAM>(&foreign));
  EXPECT_EQ(untouched.closes, 0);
  DestroyWindow(untouched.hwnd);
}

TEST_F(WindowHelpersTest, ShowTaskbarUnmapsTheDockWindowsAndMapsThemAgain) {
  LinePeer peer({WINDOW_PEER_PATH, "dock"});
  // The peer prints "ready " followed by its window's id, which substr(6) then takes out.
  std::string ready = peer.ReadLine();
  ASSERT_EQ(ready.rfind("ready ", 0), 0u);
  std::string mapState = "xwininfo -id " + ready.substr(6) + " | grep 'Map State'";
  // Mode 1 unmaps the dock window; mode 0 maps it again.
  ShowTaskbar(1);
  EXPECT_NE(RunShell(mapState).find("IsUnMapped"), std::string::npos);
  ShowTaskbar(0);
  EXPECT_NE(RunShell(mapState).find("IsViewable"), std::string::npos);
  ShowTaskbar(1);
  ShowTaskbar(2);  // any mode but 1 shows
  EXPECT_NE(RunShell(mapState).find("IsViewable"), std::string::npos);
}

TEST_F(WindowHelpersTest, TrayTipIsCutTo127CharactersAndKeepsTheFlags) {
  TheTrayIconRecord().flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  // 200 wide characters go in, but the tip keeps only the first 127 of them.
  SetTrayTip(CString(u'考', 200));
  EXPECT_EQ(std::u16string(TheTrayIconRecord().tip), std::u16string(127, u'考'));
  SetTrayTip(u"Lumo");
  EXPECT_EQ(std::u16string(TheTrayIconRecord().tip), u"Lumo");
  // The tip's last element stays a terminating zero, whatever the length given.
  EXPECT_EQ(TheTrayIconRecord().tip[127], u'\0');
  EXPECT_EQ(TheTrayIconRecord().flags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  DeleteTrayIcon();
  // Deleting the icon clears the record's added flag.
  EXPECT_FALSE(TheTrayIconRecord().added);
}

}  // namespace
