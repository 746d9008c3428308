/*
 * Checks the window layer that maps Qt widgets to HWND handles. RegisterWindow gives a widget a
 * message handler; SendMessage calls it directly, or blocks a worker thread until the GUI thread
 * has run it; PostMessage queues messages for the GUI thread from any thread; DestroyWindow sends
 * WM_DESTROY and then WM_NCDESTROY and invalidates the handle. RecordingWindow logs each message
 * with its parameters and whether it ran on the GUI thread. While a DispatchGate::Hold lives,
 * posted messages and gated work wait in arrival order and ungated work still runs.
 * PostToGuiThreadAfterPaint runs work after a shown window is painted, runs it without waiting for
 * a hidden one, and drops it for a window destroyed first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/DispatchGate.h"
#include "platform/window/GuiThreadPost.h"
#include "platform/window/Messages.h"
#include "platform/window/QtWindow.h"
#include "platform/window/Window.h"
#include "tests/support/GuiTestApp.h"

using testing_support::GuiTestApp;
using testing_support::ProcessEventsUntil;

namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool onGuiThread;
};

// A top-level widget whose handler records every message it gets.
class RecordingWindow {
 public:
  // The widget is held through a QPointer, so Widget() becomes null once Qt deletes it after
  // DestroyWindow.
  explicit RecordingWindow(QWidget* parent = nullptr) : m_widget(new QWidget(parent)) {
    m_hwnd = RegisterWindow(m_widget, [this](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      m_received.push_back({message, w, l, IsGuiThread()});
      // WM_USER + 1 answers with twice its wParam, which the send tests check. Every other message
      // goes to default handling.
      if (message == WM_USER + 1) return w * 2;
      return DefWindowProc(hwnd, message, w, l);
    });
  }
  HWND Hwnd() const { return m_hwnd; }
  QWidget* Widget() const { return m_widget; }
  // Only the message numbers, in arrival order, for comparing whole sequences.
  std::vector<UINT> Messages() const {
    std::vector<UINT> numbers;
    for (const auto& r : m_received) numbers.push_back(r.message);
    return numbers;
  }
  const std::vector<Received>& All() const { return m_received; }

 private:
  QPointer<QWidget> m_widget;
  HWND m_hwnd = nullptr;
  std::vector<Received> m_received;
};

// A window that notes each of its paints in a shared log.
class PaintLoggingWidget : public QWidget {
 public:
  // The log is held by reference, so it must outlive the widget.
  explicit PaintLoggingWidget(std::vector<std::string>& log) : m_log(log) {}

 protected:
  // Only records the paint; nothing is drawn.
  void paintEvent(QPaintEvent*) override { m_log.push_back("paint"); }

 private:
  std::vector<std::string>& m_log;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
};

TEST_F(WindowTest, SendIsADirectCallAndDestroyEndsWithTheFinalMessages) {
  RecordingWindow window;
  ASSERT_TRUE(IsWindow(window.Hwnd()));
  // The handler's return comes straight back: 21 doubled is 42.
  EXPECT_EQ(SendMessage(window.Hwnd(), WM_USER + 1, 21, 0), 42);
  EXPECT_EQ(WidgetFromHwnd(window.Hwnd()), window.Widget());
  EXPECT_EQ(HwndFromWidget(window.Widget()), window.Hwnd());

  EXPECT_TRUE(DestroyWindow(window.Hwnd()));
  EXPECT_FALSE(IsWindow(window.Hwnd()));
  // Destruction sends WM_DESTROY and then WM_NCDESTROY after the user message, and nothing follows
  // them.
  EXPECT_EQ(window.Messages(), (std::vector<UINT>{WM_USER + 1, WM_DESTROY, WM_NCDESTROY}));
  // Sending to a dead handle returns 0 without calling the handler, and destroying it a second
  // time fails.
  EXPECT_EQ(SendMessage(window.Hwnd(), WM_USER + 1, 1, 0), 0);
  EXPECT_FALSE(DestroyWindow(window.Hwnd()));
  // The widget is deleted later by the event loop, not inside DestroyWindow.
  EXPECT_TRUE(ProcessEventsUntil([&] { return window.Widget() == nullptr; }));

  // A new window never gets the handle of a destroyed one.
  RecordingWindow next;
  EXPECT_NE(next.Hwnd(), window.Hwnd());
  DestroyWindow(next.Hwnd());
}

TEST_F(WindowTest, PostsFromWorkersArriveInOrderOnTheGuiThreadWithSignedParameters) {
  RecordingWindow window;
  constexpr int kCount = 200;
  std::thread worker([&] {
    // lParam -1 - i checks that negative values survive as signed. The join before any processing
    // means all 200 are queued before any is delivered.
    for (int i = 0; i < kCount; ++i) EXPECT_TRUE(PostMessage(window.Hwnd(), WM_USER + 7, i, -1 - i));
  });
  worker.join();
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.All().size() == kCount; }));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(window.All()[i].wParam, i);
    EXPECT_EQ(window.All()[i].lParam, -1 - i);
    EXPECT_TRUE(window.All()[i].onGuiThread);
  }
  DestroyWindow(window.Hwnd());
}

TEST_F(WindowTest, MessagesPostedToAWindowThatDiesAreDropped) {
  RecordingWindow window;
  HWND hwnd = window.Hwnd();
  EXPECT_TRUE(PostMessage(hwnd, WM_USER + 3, 0, 0));
  DestroyWindow(hwnd);
  // Work posted after the message has run: the message had its turn.
  ASSERT_TRUE(testing_support::WaitForPostedWork());
  // The WM_USER + 3 posted before the destroy never reached the handler.
  EXPECT_EQ(window.Messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));

  std::atomic<bool> posted{true};
  std::thread worker([&] { posted = PostMessage(hwnd, WM_USER + 3, 0, 0); });
  worker.join();
  // Posting to a destroyed handle fails from another thread too, and a null handle is refused.
  EXPECT_FALSE(posted);
  EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
}

TEST_F(WindowTest, SendFromAWorkerBlocksUntilTheGuiThreadHandledIt) {
  RecordingWindow window;
  std::atomic<LRESULT> result{0};
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    result = SendMessage(window.Hwnd(), WM_USER + 1, 50, 0);
    finished = true;
  });
  // The worker's send waits until this thread processes it, so events must run here before the
  // join, or the join would never return.
  ASSERT_TRUE(ProcessEventsUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(result, 100);
  ASSERT_EQ(window.All().size(), 1u);
  EXPECT_TRUE(window.All()[0].onGuiThread);
  DestroyWindow(window.Hwnd());
}

TEST_F(WindowTest, WindowTextFromTheGuiThreadAndFromAWorker) {
  RecordingWindow window;
  EXPECT_TRUE(SetWindowText(window.Hwnd(), u"考试客户端"));
  EXPECT_EQ(GetWindowText(window.Hwnd()), CString(u"考试客户端"));
  std::thread worker([&] { EXPECT_TRUE(SetWindowText(window.Hwnd(), u"from worker")); });
  worker.join();
  // Text set from a worker is applied later on the GUI thread, so the test polls for it.
  EXPECT_TRUE(ProcessEventsUntil([&] { return GetWindowText(window.Hwnd()) == CString(u"from worker"); }));
  DestroyWindow(window.Hwnd());
  EXPECT_FALSE(SetWindowText(window.Hwnd(), u"gone"));
}

TEST_F(WindowTest, CloseByDefaultDestroysAndDeletesTheWidget) {
  auto* widget = new QWidget;
  QPointer<QWidget> guard(widget);
  HWND hwnd = HwndFromWidget(widget);
  widget->show();
  // Default WM_CLOSE handling destroys the window, so the handle is invalid at once, while the
  // widget is deleted later.
  EXPECT_EQ(SendMessage(hwnd, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(ProcessEventsUntil([&] { return guard.isNull(); }));
}

TEST_F(WindowTest, AWidgetDeletedWithItsParentInvalidatesTheHandleAndTellsTheHandler) {
  auto* parent = new QWidget;
  RecordingWindow child(parent);
  HWND hwnd = child.Hwnd();
  // Qt deleting the child along with its parent invalidates the handle and still sends both
  // destroy messages.
  delete parent;
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(child.Messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowTest, PostedMessagesWaitWhileTheGateIsHeldAndThenRunInOrder) {
  RecordingWindow window;
  {
    DispatchGate::Hold hold;
    PostMessage(window.Hwnd(), WM_USER + 10, 1, 0);
    PostMessage(window.Hwnd(), WM_USER + 10, 2, 0);
    // Work posted after them without the gate has run: they had their turn.
    bool turned = false;
    // kNoGate work bypasses the held gate. Its running shows that the two messages had their turn
    // and were held back.
    ASSERT_TRUE(PostToGuiThread([&] { turned = true; }, kNoGate));
    ASSERT_TRUE(ProcessEventsUntil([&] { return turned; }));
    EXPECT_TRUE(window.All().empty());
  }
  // After the hold ends, the two held messages run first and then this one, so the wParams read 1,
  // 2, 3.
  PostMessage(window.Hwnd(), WM_USER + 10, 3, 0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.All().size() == 3; }));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(window.All()[i].wParam, i + 1);
  DestroyWindow(window.Hwnd());
}

// While the GUI thread waits for a task, work posted through the gate waits
// with the posted messages, in arrival order; work posted without one runs.
TEST_F(WindowTest, WorkPostedThroughTheGateWaitsWithThePostedMessagesAndWorkWithoutOneRuns) {
  RecordingWindow window;
  std::vector<std::string> log;
  {
    DispatchGate::Hold hold;
    PostMessage(window.Hwnd(), WM_USER + 10, 1, 0);
    ASSERT_TRUE(
        PostToGuiThread([&] { log.push_back("gated " + std::to_string(window.All().size())); }, DispatchGate::Run));
    ASSERT_TRUE(PostToGuiThread([&] { log.push_back("ungated"); }, kNoGate));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"ungated"});
    EXPECT_TRUE(window.All().empty());
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return log.size() == 2; }));
  EXPECT_EQ(log.back(), "gated 1") << "the gated work ran before the message posted ahead of it";
  DestroyWindow(window.Hwnd());
}

// Work queued behind a window's paint runs once the window has been painted:
// also when it is asked for before the window is even mapped, and Qt's
// repaint waits for that.
TEST_F(WindowTest, WorkQueuedAfterThePaintRunsOnceTheWindowIsPainted) {
  // Runs with a window already painted once and with a window just shown and not yet mapped.
  for (bool paintedBefore : {true, false}) {
    SCOPED_TRACE(paintedBefore ? "a window painted before" : "a window just shown");
    std::vector<std::string> log;
    PaintLoggingWidget widget(log);
    // An empty handler leaves every message to the default handling.
    const HWND hwnd = RegisterWindow(&widget, {});
    widget.resize(200, 100);
    widget.show();
    if (paintedBefore) {
      // Waits for the first paint, then clears the log so that only later paints count.
      ASSERT_TRUE(ProcessEventsUntil([&] { return !log.empty(); }));
      log.clear();
    }
    PostToGuiThread([&] { log.push_back("posted"); }, DispatchGate::Run);
    ASSERT_TRUE(PostToGuiThreadAfterPaint(hwnd, [&] { log.push_back("after paint"); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !log.empty() && log.back() == "after paint"; }));
    // The entry just before "after paint" must be a paint, and the gated "posted" work must appear
    // somewhere before that pair rather than being pushed behind the paint.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2], "paint");
    EXPECT_NE(std::find(log.begin(), log.end() - 2, "posted"), log.end() - 2) << "posted work keeps its turn";
  }
}

// A hidden window is not waited for; the work of a window that goes before
// its paint is dropped.
TEST_F(WindowTest, WorkAfterThePaintOfAHiddenOrDestroyedWindow) {
  std::vector<std::string> log;
  auto* hidden = new PaintLoggingWidget(log);
  const HWND hiddenHwnd = RegisterWindow(hidden, {});
  // A hidden window is never painted, so its work runs without waiting for a paint.
  ASSERT_TRUE(PostToGuiThreadAfterPaint(hiddenHwnd, [&] { log.push_back("hidden"); }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !log.empty(); }));
  EXPECT_EQ(log, std::vector<std::string>{"hidden"});
  DestroyWindow(hiddenHwnd);

  log.clear();
  auto* gone = new PaintLoggingWidget(log);
  const HWND goneHwnd = RegisterWindow(gone, {});
  gone->show();
  ASSERT_TRUE(PostToGuiThreadAfterPaint(goneHwnd, [&] { log.push_back("gone"); }));
  // Destroying the window before its paint drops the queued work, and queueing more for the dead
  // handle fails.
  DestroyWindow(goneHwnd);
  EXPECT_FALSE(PostToGuiThreadAfterPaint(goneHwnd, [&] { log.push_back("after"); }));
  bool turned = false;
  // Once this gated work has run, any dropped work would already have had its turn, so the empty
  // log shows it was dropped.
  PostToGuiThread([&] { turned = true; }, DispatchGate::Run);
  ASSERT_TRUE(ProcessEventsUntil([&] { return turned; }));
  EXPECT_EQ(log, std::vector<std::string>{});
}

}  // namespace
