/*
 * Checks RunModalLoop, which processes events until a window's modal loop ends and then returns
 * the loop's value. It disables the owner meanwhile and afterwards re-enables it only if it was
 * enabled before. Because RunModalLoop does not return until the loop ends, single-shot Qt timers
 * act from inside the loop. The last test checks placement: centering on the screen, toggling
 * topmost, and ShowWindow's return of the previous visibility.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include "platform/window/Messages.h"
#include "platform/window/ModalLoop.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"
#include "tests/support/GuiTestApp.h"

using testing_support::GuiTestApp;
using testing_support::ProcessEventsFor;

namespace {

class ModalLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
};

TEST_F(ModalLoopTest, OwnerIsDisabledWhileTheLoopRunsAndTheCloseValueIsReturned) {
  auto* owner = new QWidget;
  owner->resize(400, 300);
  HWND ownerHwnd = HwndFromWidget(owner);
  ShowWindow(ownerHwnd, SW_SHOW);
  auto* dialog = new QWidget(owner, Qt::Window);
  HWND dialogHwnd = HwndFromWidget(dialog);

  bool ownerEnabledDuringLoop = true;
  bool deadlineHit = false;
  QObject scope;  // the timers go with the test: left running, one would reach a later test's window
  QTimer::singleShot(50, &scope, [&] {
    ownerEnabledDuringLoop = IsWindowEnabled(ownerHwnd);
    EXPECT_TRUE(IsWindowVisible(dialogHwnd));
    // The recorded 2 becomes the loop's value when the close destroys the window.
    SetModalResult(dialogHwnd, 2);
    PostMessage(dialogHwnd, WM_CLOSE, 0, 0);  // default handling destroys it
  });
  // The 5-second timer ends the loop with -99 only if the close never arrived, so the test cannot
  // hang.
  QTimer::singleShot(5000, &scope, [&] {
    deadlineHit = true;
    EndModalLoop(dialogHwnd, -99);
  });
  EXPECT_EQ(RunModalLoop(dialogHwnd, ownerHwnd), 2);
  EXPECT_FALSE(deadlineHit);
  EXPECT_FALSE(ownerEnabledDuringLoop);
  // The owner is enabled again after the loop because it was enabled before it.
  EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
  EXPECT_FALSE(IsWindow(dialogHwnd));
  DestroyWindow(ownerHwnd);
}

TEST_F(ModalLoopTest, AnOwnerDisabledBeforehandStaysDisabled) {
  auto* owner = new QWidget;
  HWND ownerHwnd = HwndFromWidget(owner);
  EnableWindow(ownerHwnd, false);
  auto* dialog = new QWidget;
  HWND dialogHwnd = HwndFromWidget(dialog);
  QTimer::singleShot(10, [&] { DestroyWindow(dialogHwnd); });
  // A window destroyed without a recorded value ends the loop with 0.
  EXPECT_EQ(RunModalLoop(dialogHwnd, ownerHwnd), 0);
  EXPECT_FALSE(IsWindowEnabled(ownerHwnd));
  EXPECT_EQ(RunModalLoop(dialogHwnd, ownerHwnd), -1);  // no window any more
  DestroyWindow(ownerHwnd);
}

// A posted close that the window refused still records its value; a loop
// started later neither ends at once nor returns that value.
TEST_F(ModalLoopTest, AValueRecordedBeforeTheLoopNeitherBlocksNorDecidesIt) {
  auto* dialog = new QWidget;
  HWND dialogHwnd = HwndFromWidget(dialog);
  // This value is recorded before any loop runs for the window.
  SetModalResult(dialogHwnd, 2);
  bool ranInsideTheLoop = false;
  QTimer::singleShot(50, [&] {
    ranInsideTheLoop = IsInModalLoop(dialogHwnd);
    DestroyWindow(dialogHwnd);
  });
  // The loop returns 0, not 2, and the timer saw the loop running, so the earlier value neither
  // ended it at once nor decided its result.
  EXPECT_EQ(RunModalLoop(dialogHwnd, nullptr), 0);
  EXPECT_TRUE(ranInsideTheLoop);
}

TEST_F(ModalLoopTest, PlacementOfOurWindows) {
  auto* widget = new QWidget;
  widget->resize(300, 200);
  HWND hwnd = HwndFromWidget(widget);
  // ShowWindow returns whether the window was visible before: false here, true at the hide below.
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  CenterWindow(hwnd);
  // Events run so that the move takes effect before the rectangle is read.
  ProcessEventsFor(50);
  RECT rect;
  ASSERT_TRUE(GetWindowRect(hwnd, &rect));
  // The test display is 1920 x 1080 without a window manager.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  // Centering puts the window's midpoint at the screen's midpoint, 960 by 540, within two pixels
  // for rounding.
  EXPECT_NEAR(rect.left + RectWidth(rect) / 2, 960, 2);
  EXPECT_NEAR(rect.top + RectHeight(rect) / 2, 540, 2);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(IsWindowTopmost(hwnd));
  SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(IsWindowTopmost(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  DestroyWindow(hwnd);
}

}  // namespace
