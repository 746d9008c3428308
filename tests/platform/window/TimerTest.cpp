/*
 * Checks SetTimer and KillTimer for thread timers, which have no window and whose callback counts
 * calls per id in a shared map cleared in SetUp, and for window timers, which send WM_TIMER to the
 * window's handler with the id in wParam. While a DispatchGate::Hold lives, timer expiries are not
 * delivered. The tests check that a timer killed meanwhile calls nobody and that held expiries do
 * not pile up into a burst. Thread timers must also fire inside nested modal loops.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <vector>

#include "platform/window/DispatchGate.h"
#include "platform/window/Messages.h"
#include "platform/window/ModalLoop.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Timer.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"

using testing_support::GuiTestApp;
using testing_support::ProcessEventsFor;
using testing_support::ProcessEventsUntil;

namespace {

// A function-local static, so that CountingProc, a plain function without captures, can reach it.
std::map<UINT_PTR, int>& Calls() {
  static std::map<UINT_PTR, int> calls;
  return calls;
}

void CountingProc(HWND, UINT message, UINT_PTR id, DWORD) {
  // Counts only WM_TIMER calls per timer id. Calls()[id] reads 0 for an id never seen.
  if (message == WM_TIMER) ++Calls()[id];
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuiTestApp();
    Calls().clear();
  }
};

TEST_F(TimerTest, ThreadTimerGetsAnIdAndReArmingKeepsIt) {
  // Id 0 for a thread timer asks for a new id.
  UINT_PTR id = SetTimer(nullptr, 0, 1000, CountingProc);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SetTimer(nullptr, id, 5, CountingProc), id);  // re-arm with a short period
  EXPECT_TRUE(ProcessEventsUntil([&] { return Calls()[id] >= 3; }, 3000));
  UINT_PTR other = SetTimer(nullptr, 0, 1000, CountingProc);
  EXPECT_NE(other, id);
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_TRUE(KillTimer(nullptr, other));
  // A second kill of the same id fails because the timer is already gone.
  EXPECT_FALSE(KillTimer(nullptr, id));
  int seen = Calls()[id];
  ProcessEventsFor(50);
  // No further calls arrive once the timer is killed.
  EXPECT_EQ(Calls()[id], seen);
}

TEST_F(TimerTest, ATimerStoppedBeforeItsQueuedExpiryCallsNobody) {
  UINT_PTR id = 0;
  {
    DispatchGate::Hold hold;  // the expiry fires but has to wait
    id = SetTimer(nullptr, 0, 1, CountingProc);
    ProcessEventsFor(30);
    EXPECT_EQ(Calls()[id], 0);
    // Killing the timer while its expiry waits behind the gate must drop that waiting expiry as
    // well.
    KillTimer(nullptr, id);
  }
  ProcessEventsFor(50);
  EXPECT_EQ(Calls()[id], 0);
}

TEST_F(TimerTest, ExpiriesWaitingBehindAHeldGateDoNotPileUp) {
  UINT_PTR id = 0;
  {
    DispatchGate::Hold hold;
    id = SetTimer(nullptr, 0, 1, CountingProc);
    ProcessEventsFor(50);
  }
  KillTimer(nullptr, id);  // stops it right after the gate opened
  ProcessEventsFor(30);
  // Fifty held milliseconds of a 1 ms timer may release at most one call, not one per expiry.
  EXPECT_LE(Calls()[id], 1);
}

TEST_F(TimerTest, WindowTimerSendsWmTimerWithItsIdAndDiesWithTheWindow) {
  std::vector<WPARAM> ids;
  auto* widget = new QWidget;
  HWND hwnd = RegisterWindow(widget, [&](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == WM_TIMER) ids.push_back(w);
    return DefWindowProc(h, message, w, l);
  });
  // For a window timer, the given id is returned unchanged.
  EXPECT_EQ(SetTimer(hwnd, 235, 5, nullptr), 235u);
  ASSERT_TRUE(ProcessEventsUntil([&] { return ids.size() >= 2; }));
  EXPECT_EQ(ids.front(), 235);
  DestroyWindow(hwnd);
  EXPECT_FALSE(KillTimer(hwnd, 235));  // gone with its window
  // Timers cannot be set on a destroyed window, and 0 signals the failure.
  EXPECT_EQ(SetTimer(hwnd, 1, 5, nullptr), 0u);
}

TEST_F(TimerTest, ThreadTimersFireInsideNestedModalLoops) {
  auto* outer = new QWidget;
  HWND outerHwnd = HwndFromWidget(outer);
  auto* inner = new QWidget;
  HWND innerHwnd = HwndFromWidget(inner);
  UINT_PTR id = SetTimer(nullptr, 0, 5, CountingProc);
  int firedInInner = -1;
  QTimer::singleShot(0, [&] {
    // Inside the outer loop: open the inner one.
    QTimer::singleShot(0, [&] {
      // The timer is counted while the inner loop runs. The outer loop is ended by the outer
      // callback only after the inner loop has returned 7.
      ProcessEventsUntil([&] { return Calls()[id] >= 3; }, 3000);
      firedInInner = Calls()[id];
      EndModalLoop(innerHwnd, 7);
    });
    EXPECT_EQ(RunModalLoop(innerHwnd, outerHwnd), 7);
    EndModalLoop(outerHwnd, 8);
  });
  EXPECT_EQ(RunModalLoop(outerHwnd, nullptr), 8);
  EXPECT_GE(firedInInner, 3);
  KillTimer(nullptr, id);
  DestroyWindow(innerHwnd);
  DestroyWindow(outerHwnd);
}

}  // namespace
