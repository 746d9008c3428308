/*
 * Checks window properties and messages across processes by starting the window_peer program as a
 * child through LinePeer and reading its output line by line. The peer reports its X11 window id
 * in a "ready" line. The tests then find its window by enumerating windows for a property whose
 * name includes this process's id, compare the id, value and visibility, and confirm with xprop
 * and xwininfo that the property and the map state are real on the X display. Other tests check
 * that our own windows' properties reach the display and survive Qt making the native window
 * again, and that dock windows can be unmapped and mapped again.
 */
#include <gtest/gtest.h>

#include <QOpenGLWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/text/TextCodec.h"
#include "platform/window/CrossProcessMessages.h"
#include "platform/window/DockWindows.h"
#include "platform/window/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEnum.h"
#include "platform/window/WindowPlacement.h"
#include "platform/window/WindowProperty.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/LinePeer.h"
#include "tests/support/TempDir.h"

using testing_support::GuiTestApp;
using testing_support::LinePeer;
using testing_support::ProcessEventsUntil;
using testing_support::RunShell;

namespace {

// The peer's "ready <x11 id>" line.
unsigned long WaitReady(LinePeer& peer) {
  std::string line = peer.ReadLine();
  // Any first line other than "ready <id>" gives 0, which the callers assert against. The id
  // starts after the six characters of "ready ".
  if (line.rfind("ready ", 0) != 0) return 0;
  return std::stoul(line.substr(6));
}

std::vector<HWND> WindowsWithProperty(const CString& name) {
  std::vector<HWND> found;
  // Returning true keeps the enumeration going, so every window carrying the property is
  // collected.
  EnumWindows([&](HWND hwnd) {
    if (GetProp(hwnd, name) != 0) found.push_back(hwnd);
    return true;
  });
  return found;
}

class CrossProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
  // The process id in the name keeps the property distinct for each test process.
  std::string PropertyName() const { return "DEFAULTMARK_PAPYRA_test" + std::to_string(getpid()); }
};

TEST_F(CrossProcessTest, APropertySetByAnotherProcessIsFoundHiddenOrShown) {
  for (const char* visibility : {"hidden", "shown"}) {
    SCOPED_TRACE(visibility);
    // The arguments follow the peer's usage: property name, value, visibility, and the one message
    // number the peer allows to cross.
    LinePeer peer({WINDOW_PEER_PATH, "property", PropertyName(), "20180823", visibility, "1065"});
    unsigned long id = WaitReady(peer);
    ASSERT_NE(id, 0u);
    CString name = text::CStringFromUtf8(PropertyName());
    std::vector<HWND> found = WindowsWithProperty(name);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(NativeWindowId(found[0], false), id);
    EXPECT_EQ(GetProp(found[0], name), 20180823);
    EXPECT_EQ(IsWindowVisible(found[0]), std::string(visibility) == "shown");
    // The window found belongs to the peer, not to this process.
    EXPECT_NE(GetWindowProcessId(found[0]), static_cast<DWORD>(getpid()));
    std::string xprop = RunShell("xprop -id " + std::to_string(id) + " " + PropertyName());
    EXPECT_NE(xprop.find("= 20180823"), std::string::npos) << xprop;
  }
}

TEST_F(CrossProcessTest, OnlyTheNumbersMeantToCrossProcessesArrive) {
  LinePeer peer({WINDOW_PEER_PATH, "property", PropertyName(), "5", "hidden", "1065"});
  ASSERT_NE(WaitReady(peer), 0u);
  std::vector<HWND> found = WindowsWithProperty(text::CStringFromUtf8(PropertyName()));
  ASSERT_EQ(found.size(), 1u);
  // Only 1065 is allowed on this side at this point, so the sender refuses WM_USER + 2 below.
  AllowCrossProcessMessage(1065);
  // A sender refuses numbers it has not been told may cross.
  EXPECT_FALSE(PostMessage(found[0], WM_USER + 2, 1, 2));
  // A receiver ignores numbers it does not accept, whatever the sender allows.
  AllowCrossProcessMessage(WM_USER + 1);
  EXPECT_TRUE(PostMessage(found[0], WM_USER + 1, 1, 2));
  // lParam -1 must arrive signed in the peer's printed line.
  EXPECT_TRUE(PostMessage(found[0], 1065, -1, 7));
  EXPECT_EQ(peer.ReadLine(), "message 1065 -1 7");
  // The timed read returns empty, showing that the allowed WM_USER + 1 never reached the peer's
  // handler, because the peer accepts only 1065.
  EXPECT_EQ(peer.ReadLine(500), "");
}

TEST_F(CrossProcessTest, OurOwnHiddenWindowCarriesItsPropertyOnTheDisplay) {
  auto* widget = new QWidget;
  // The widget is never shown, so this checks a hidden window of our own.
  HWND hwnd = HwndFromWidget(widget);
  CString name = text::CStringFromUtf8(PropertyName() + "_own");
  ASSERT_TRUE(SetProp(hwnd, name, 42));
  std::vector<HWND> found = WindowsWithProperty(name);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], hwnd);  // our own window comes back as our handle
  std::string xprop =
      RunShell("xprop -id " + std::to_string(NativeWindowId(hwnd, false)) + " " + PropertyName() + "_own");
  EXPECT_NE(xprop.find("= 42"), std::string::npos) << xprop;
  EXPECT_TRUE(RemoveProp(hwnd, name));
  EXPECT_EQ(GetProp(hwnd, name), 0);
  DestroyWindow(hwnd);
}

TEST_F(CrossProcessTest, APropertyStaysWhenAnOpenGLViewMakesTheWindowNew) {
  // The exam client's main window is marked while it is shown, before its
  // browser view (drawn with OpenGL) joins it; Qt then makes the window's
  // native window again.
  auto* widget = new QWidget;
  widget->resize(200, 150);
  widget->show();
  HWND hwnd = HwndFromWidget(widget);
  ASSERT_TRUE(ProcessEventsUntil([&] { return IsWindowVisible(hwnd); }));
  CString name = text::CStringFromUtf8(PropertyName() + "_gl");
  ASSERT_TRUE(SetProp(hwnd, name, 1065));
  // The X11 id is taken before the OpenGL widget joins, so a different id later proves that Qt
  // made the native window again.
  const std::uint32_t before = NativeWindowId(hwnd, false);
  auto* layout = new QVBoxLayout(widget);
  layout->addWidget(new QOpenGLWidget);
  ASSERT_TRUE(ProcessEventsUntil([&] {
    const std::uint32_t now = NativeWindowId(hwnd, false);
    return now != 0 && now != before && IsWindowVisible(hwnd);
  })) << "the window was not made again";
  // The value must still read 1065 through the same handle after the native window changed, and
  // enumeration must still find only this window.
  EXPECT_EQ(GetProp(hwnd, name), 1065);
  std::vector<HWND> found = WindowsWithProperty(name);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], hwnd);
  EXPECT_TRUE(RemoveProp(hwnd, name));
  EXPECT_EQ(GetProp(hwnd, name), 0);
  DestroyWindow(hwnd);
}

TEST_F(CrossProcessTest, DockWindowsAreUnmappedAndMappedAgain) {
  LinePeer peer({WINDOW_PEER_PATH, "dock"});
  unsigned long id = WaitReady(peer);
  ASSERT_NE(id, 0u);
  // xwininfo reads the map state of the peer's X window, which this process does not own.
  auto mapState = [&] { return RunShell("xwininfo -id " + std::to_string(id) + " | grep 'Map State'"); };
  ASSERT_NE(mapState().find("IsViewable"), std::string::npos);
  // The return value counts dock windows changed, and the peer's dock window must be among them.
  EXPECT_GE(SetDockWindowsVisible(false), 1);
  EXPECT_NE(mapState().find("IsUnMapped"), std::string::npos) << mapState();
  EXPECT_GE(SetDockWindowsVisible(true), 1);
  EXPECT_NE(mapState().find("IsViewable"), std::string::npos) << mapState();
}

}  // namespace
