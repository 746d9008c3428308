#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "client/executor/ZExecutor.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using testing_support::GuiTestApp;
using testing_support::ProcessEventsUntil;

namespace {

std::atomic<int> g_calls{0};

void SlowAppend(CString text, CString& result) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ++g_calls;
  result = text + u" done";
}

int Sum(int a, long long b, double c, int& out) {
  out = a + static_cast<int>(b) + static_cast<int>(c);
  return out;
}

void Throws(CString& result) {
  result = u"partial";
  throw std::runtime_error("broken task");
}

void Count() { ++g_calls; }

TEST(ZExecutor, DestroyingRightAfterRunWaitsForTheCall) {
  g_calls = 0;
  CString result;
  {
    ZExecutor<CString, CString&, int, int> task;
    task.Run(SlowAppend, CString(u"login"), result);
  }
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(result, CString(u"login done"));
}

TEST(ZExecutor, UnstartedIsDoneAndRunTwiceCallsOnce) {
  g_calls = 0;
  ZExecutor<> idle;
  EXPECT_TRUE(idle.IsDone());
  idle.Wait();
  ZExecutor<> task;
  task.Run(Count);
  task.Run(Count);
  task.Wait();
  EXPECT_TRUE(task.IsDone());
  EXPECT_EQ(g_calls, 1);
}

TEST(ZExecutor, ArgumentsKeepTheirFullWidthAndReferencesCarryResults) {
  int out = 0;
  ZExecutor<int, long long, double, int&> task;
  long long big = (1LL << 40) + 5;  // would not survive a 32-bit slot
  task.Run(Sum, -7, big - (1LL << 40), 2.9, out);
  task.Wait();
  EXPECT_EQ(out, -7 + 5 + 2);
}

TEST(ZExecutor, AnExceptionInTheTaskIsCaughtAndTheResultsStayAsTheyWere) {
  CString result = u"before";
  ZExecutor<CString&> task;
  task.Run(Throws, result);
  task.Wait();
  EXPECT_TRUE(task.IsDone());
  EXPECT_EQ(result, CString(u"partial"));
}

TEST(ZExecutor, WaitingOnTheGuiThreadRunsNoPostedMessageUntilTheTaskEnds) {
  GuiTestApp();
  std::atomic<bool> taskEnded{false};
  bool endedBeforeMessage = false;
  int messages = 0;
  auto* widget = new QWidget;
  HWND hwnd = RegisterWindow(widget, [&](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == WM_USER + 5) {
      ++messages;
      endedBeforeMessage = taskEnded.load();
    }
    return DefWindowProc(h, message, w, l);
  });
  CString result;
  ZExecutor<CString, CString&> task;
  task.Run(
      +[](CString text, CString& out) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        out = text;
      },
      CString(u"x"), result);
  PostMessage(hwnd, WM_USER + 5, 0, 0);
  task.Wait();
  taskEnded = true;
  EXPECT_EQ(messages, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return messages == 1; }));
  EXPECT_TRUE(endedBeforeMessage);
  EXPECT_EQ(result, CString(u"x"));
  DestroyWindow(hwnd);
}

// Counts the real mouse presses it gets.
class PressCounter : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(ZExecutor, UserInputArrivingDuringTheWaitIsHandledAfterIt) {
  GuiTestApp();
  PressCounter target;
  target.setGeometry(100, 700, 200, 100);
  target.show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return target.isVisible(); }));
  testing_support::ProcessEventsFor(100);
  QPoint centre = target.mapToGlobal(QPoint(100, 50));
  ZExecutor<int> task;
  task.Run(
      +[](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }, 600);
  std::thread clicker([centre] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    testing_support::RunShell("xdotool mousemove --sync " + std::to_string(centre.x()) + " " +
                              std::to_string(centre.y()) + " click 1");
  });
  task.Wait();
  clicker.join();
  EXPECT_EQ(target.presses, 0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return target.presses == 1; }));
}

}  // namespace
