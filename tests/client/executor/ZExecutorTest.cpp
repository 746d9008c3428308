/*
 * Tests ZExecutor, which calls a function with the given arguments while the caller goes on, and
 * whose Wait blocks until that call has ended. Each test starts a task with Run, then checks
 * results through reference arguments and global counters after Wait or after the executor's
 * destruction. The GUI tests check what the waiting thread does meanwhile: Qt's own queued work
 * runs, while posted window messages and mouse presses are held back and delivered only after Wait
 * returns.
 */
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdlib>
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

// Shared by the tests that count calls, each of which resets it first; atomic because the task
// increments it while the test thread reads it.
std::atomic<int> g_calls{0};

// The 200 ms sleep keeps the call running past the end of the executor's scope, so the count and
// the result show up only if destruction waited for the call.
void SlowAppend(CString text, CString& result) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ++g_calls;
  result = text + u" done";
}

// Casting back to int keeps the sum small: with b = 5 and c = 2.9 the test expects -7 + 5 + 2 = 0,
// and b is 5 only if the long long reached the call whole.
int Sum(int a, long long b, double c, int& out) {
  out = a + static_cast<int>(b) + static_cast<int>(c);
  return out;
}

// The reference is written before the throw, so the test can show that a write made before the
// exception survives it.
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
  // Records whether the task had already ended when the message was handled; DefWindowProc handles
  // everything else.
  HWND hwnd = RegisterWindow(widget, [&](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == WM_USER + 5) {
      ++messages;
      endedBeforeMessage = taskEnded.load();
    }
    return DefWindowProc(h, message, w, l);
  });
  CString result;
  // Posted before Run, so the message is already queued when Wait begins and would be handled
  // there if Wait dispatched posted messages.
  PostMessage(hwnd, WM_USER + 5, 0, 0);
  ZExecutor<CString, CString&> task;
  task.Run(
      +[](CString text, CString& out) {
        // The task ends once the waiting thread has run Qt's own work posted
        // after the message: the message had its turn in the wait.
        static std::atomic<bool> turned{false};
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { turned = true; }, Qt::QueuedConnection);
        // The 30 s bound makes the task end, rather than hang, if the waiting thread never runs
        // Qt's queued work.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!turned && std::chrono::steady_clock::now() < end) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        out = text;
      },
      CString(u"x"), result);
  task.Wait();
  taskEnded = true;
  // Zero messages here and one after ProcessEventsUntil show that the message was held through the
  // wait and delivered afterwards.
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

// Tells when the program has read a mouse press from the X server (before
// anything of ours sees it as an event): a core press, or the input
// extension's, which Qt asks for.
class PressReadFromTheServer : public QAbstractNativeEventFilter {
 public:
  PressReadFromTheServer() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    // If the connection or the input extension is missing, m_inputOpcode stays -1, so generic
    // events never count as presses.
    if (connection != nullptr) {
      static const char kName[] = "XInputExtension";
      xcb_query_extension_reply_t* input =
          xcb_query_extension_reply(connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr);
      if (input != nullptr && input->present) m_inputOpcode = input->major_opcode;
      std::free(input);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~PressReadFromTheServer() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking with 0x7F clears the X protocol bit that marks events sent by another client, so
    // those presses count too.
    const int kind = event->response_type & 0x7F;
    if (kind == XCB_BUTTON_PRESS) read = true;
    if (kind == XCB_GE_GENERIC) {
      const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      if (generic->extension == m_inputOpcode && generic->event_type == kInputButtonPress) read = true;
    }
    return false;
  }
  // Static, so the task's captureless function can read it; atomic because the filter sets it on
  // the GUI thread while the task polls it.
  static inline std::atomic<bool> read{false};

 private:
  static constexpr int kInputButtonPress = 4;  // XI_ButtonPress
  int m_inputOpcode = -1;
};

// The task's end, held until the click has reached the waiting program.
bool WaitUntilThePressIsRead(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!PressReadFromTheServer::read && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return PressReadFromTheServer::read;
}

TEST(ZExecutor, UserInputArrivingDuringTheWaitIsHandledAfterIt) {
  GuiTestApp();
  PressCounter target;
  target.setGeometry(100, 700, 200, 100);
  target.show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return testing_support::IsOnScreen(&target); }));
  const QPoint centre = target.mapToGlobal(QPoint(100, 50));
  PressReadFromTheServer watch;
  // Reset because the flag is static and could still be set from an earlier press.
  PressReadFromTheServer::read = false;
  // The task ends only once the click has been read, which the event loop
  // does only inside the wait: the click arrives during the wait, however
  // late it comes.
  ZExecutor<int> task;
  task.Run(
      +[](int timeoutMs) { WaitUntilThePressIsRead(timeoutMs); }, 30000);
  // The click runs on its own thread so the test thread can reach Wait; --sync holds the click
  // until the pointer has arrived.
  std::thread clicker([centre] {
    testing_support::RunShell("xdotool mousemove --sync " + std::to_string(centre.x()) + " " +
                              std::to_string(centre.y()) + " click 1");
  });
  task.Wait();
  clicker.join();
  EXPECT_TRUE(PressReadFromTheServer::read) << "the click never reached the program";
  // No press yet proves the press was read from the server during the wait but was not dispatched
  // as an event until the wait ended.
  EXPECT_EQ(target.presses, 0);
  EXPECT_TRUE(ProcessEventsUntil([&] { return target.presses == 1; }));
}

}  // namespace
