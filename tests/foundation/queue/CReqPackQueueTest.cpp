/*
 * Tests CReqPackQueue. After Start(handler), a queue thread calls HandleRequest for each pushed
 * request in push order. Push stores its own copy and returns false before Start, when kMaxQueued
 * requests are already waiting, or once stopping has begun. Stop lets the running request finish
 * and drops the waiting ones. RecordingEngine can hold its first request at a gate so that later
 * pushes pile up deterministically, and every wait is bounded by kDeadline so that a hang fails
 * the test instead of blocking it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/queue/CPackHandle.h"
#include "foundation/queue/CReqPackQueue.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kDeadline = 10s;

// Runs `work` on its own thread and reports whether it finished in time.
bool FinishesWithin(std::function<void()> work, std::chrono::milliseconds limit) {
  // The promise is shared so the detached thread can still set it after this function has timed
  // out and returned. Detaching keeps a hung `work` from blocking the test.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([work = std::move(work), done] {
    work();
    done->set_value();
  }).detach();
  return finished.wait_for(limit) == std::future_status::ready;
}

// Returns once `queue` has begun to stop (it takes no request any more; what
// it takes before then waits behind the running request and is dropped with
// the others), or at the deadline.
void WaitUntilStopping(CReqPackQueue& queue) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (queue.Push(CReqPack(0)) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
}

// An engine that records the requests it handles. The first request can be
// held at a gate, so that later pushes pile up behind it.
class RecordingEngine : public CPackHandle {
 public:
  // The queue is started in the constructor, so pushes are accepted as soon as the engine exists.
  explicit RecordingEngine(bool holdFirst = false) : m_holdFirst(holdFirst) { m_queue.Start(this); }
  ~RecordingEngine() override { m_queue.Stop(); }

  void HandleRequest(CReqPack* request) override {
    // exchange(true) lets only the first call be held; every later request skips the gate.
    if (m_holdFirst && !m_firstSeen.exchange(true)) {
      // Tells the test that the queue thread is inside the handler, so later pushes are certain to
      // wait in the queue.
      m_entered.set_value();
      m_gate.get_future().wait();
    }
    std::lock_guard lock(m_lock);
    m_handled.push_back(*request);
    if (onRequest) onRequest(*request);
    // Fires once, when the count reaches m_expected. With the default 0 it never fires, because
    // the size is at least 1 here, so ExpectCount must be called before pushing.
    if (m_handled.size() == m_expected) m_allDone.set_value();
  }

  CReqPackQueue& Queue() { return m_queue; }
  void ExpectCount(size_t count) { m_expected = count; }
  // A promise gives its future only once, so WaitAll and WaitEntered can each be called only once
  // per engine.
  bool WaitAll() { return m_allDone.get_future().wait_for(kDeadline) == std::future_status::ready; }
  bool WaitEntered() { return m_entered.get_future().wait_for(kDeadline) == std::future_status::ready; }
  void OpenGate() { m_gate.set_value(); }
  std::vector<CReqPack> Handled() {
    std::lock_guard lock(m_lock);
    return m_handled;
  }

  std::function<void(const CReqPack&)> onRequest;

 private:
  bool m_holdFirst;
  std::atomic<bool> m_firstSeen{false};
  std::promise<void> m_entered, m_gate, m_allDone;
  std::mutex m_lock;
  std::vector<CReqPack> m_handled;
  size_t m_expected = 0;
  CReqPackQueue m_queue;  // last member: first to be destroyed, but stopped in the destructor anyway
};

std::vector<int> Codes(const std::vector<CReqPack>& requests) {
  std::vector<int> codes;
  for (const CReqPack& r : requests) codes.push_back(r.code);
  return codes;
}

// Request 1 is held at the gate while 2, 3 and 4 queue behind it; opening the gate shows they run
// in push order.
TEST(CReqPackQueue, HandlesRequestsInPushOrder) {
  RecordingEngine engine(true);
  engine.ExpectCount(4);
  ASSERT_TRUE(engine.Queue().Push(CReqPack(1)));
  ASSERT_TRUE(engine.WaitEntered());
  for (int code : {2, 3, 4}) ASSERT_TRUE(engine.Queue().Push(CReqPack(code)));
  engine.OpenGate();
  ASSERT_TRUE(engine.WaitAll());
  EXPECT_EQ(Codes(engine.Handled()), (std::vector<int>{1, 2, 3, 4}));
}

TEST(CReqPackQueue, APushFromTheHandlerRunsAfterWhatWasQueued) {
  RecordingEngine engine(true);
  engine.ExpectCount(4);
  engine.onRequest = [&engine](const CReqPack& r) {
    // A push from inside the handler joins the back of the queue, after 2 and 3.
    if (r.code == 1) engine.Queue().Push(CReqPack(99));
  };
  ASSERT_TRUE(engine.Queue().Push(CReqPack(1)));
  ASSERT_TRUE(engine.WaitEntered());
  engine.Queue().Push(CReqPack(2));
  engine.Queue().Push(CReqPack(3));
  engine.OpenGate();
  ASSERT_TRUE(engine.WaitAll());
  EXPECT_EQ(Codes(engine.Handled()), (std::vector<int>{1, 2, 3, 99}));
}

TEST(CReqPackQueue, FieldsArriveAsPushedAndTheQueueKeepsItsOwnCopy) {
  RecordingEngine engine;
  engine.ExpectCount(1);
  CReqPack request(103, u"{\"versionId\":\"中文\"}");
  request.value1 = -1;
  request.value2 = INT64_MAX;
  request.value3 = 7;
  request.text2 = u"two";
  request.text3 = u"three";
  request.text4 = u"four";
  request.number = -5;
  request.text5 = u"five";
  ASSERT_TRUE(engine.Queue().Push(request));
  // The change comes after the push, so the handled copy must still carry the original text1.
  request.text1 = u"changed after the push";
  ASSERT_TRUE(engine.WaitAll());
  CReqPack got = engine.Handled().at(0);
  EXPECT_EQ(got.code, 103);
  EXPECT_EQ(got.text1, CString(u"{\"versionId\":\"中文\"}"));
  EXPECT_EQ(got.value1, -1);
  EXPECT_EQ(got.value2, INT64_MAX);
  EXPECT_EQ(got.value3, 7);
  EXPECT_EQ(got.text2 + got.text3 + got.text4 + got.text5, CString(u"twothreefourfive"));
  EXPECT_EQ(got.number, -5);
}

TEST(CReqPackQueue, SetupFormsWidenTheirNumbersWithSign) {
  // int32_t(0x80000000) is INT32_MIN. The setup form must sign-extend it to -2147483648 rather
  // than 2147483648.
  CReqPack uninstall(200, std::int64_t(-1), std::int64_t(int32_t(0x80000000)));
  EXPECT_EQ(uninstall.value1, -1);
  EXPECT_EQ(uninstall.value2, -2147483648LL);
  EXPECT_TRUE(uninstall.text1.IsEmpty());
  CReqPack copy(0);
  uninstall.CopyTo(copy);
  EXPECT_EQ(copy.code, 200);
  EXPECT_EQ(copy.value2, uninstall.value2);
}

TEST(CReqPackQueue, PushBeforeStartIsRefused) {
  CReqPackQueue queue;
  EXPECT_FALSE(queue.Push(CReqPack(1)));
}

TEST(CReqPackQueue, PushIsRefusedWhenTheQueueIsFull) {
  RecordingEngine engine(true);
  ASSERT_TRUE(engine.Queue().Push(CReqPack(0)));
  ASSERT_TRUE(engine.WaitEntered());
  // The held request is no longer waiting, so kMaxQueued further pushes fit and the next is
  // refused. Clear frees the room again, and the second Clear means only the held request runs
  // once the gate opens.
  for (size_t i = 0; i < CReqPackQueue::kMaxQueued; ++i) ASSERT_TRUE(engine.Queue().Push(CReqPack(1)));
  EXPECT_FALSE(engine.Queue().Push(CReqPack(2)));
  engine.Queue().Clear();
  EXPECT_TRUE(engine.Queue().Push(CReqPack(3)));
  engine.Queue().Clear();
  engine.OpenGate();
}

TEST(CReqPackQueue, DestructionWithQueuedRequestsReturnsPromptlyAndRunsNone) {
  auto engine = std::make_unique<RecordingEngine>(true);
  ASSERT_TRUE(engine->Queue().Push(CReqPack(1)));
  ASSERT_TRUE(engine->WaitEntered());
  for (int code = 2; code <= 6; ++code) ASSERT_TRUE(engine->Queue().Push(CReqPack(code)));
  // engine is moved into the dying thread, so the opener keeps a raw pointer. It opens the gate
  // only once stopping has begun, so that the held request 1 can end and Stop can return.
  RecordingEngine* raw = engine.get();
  std::thread opener([raw] {
    WaitUntilStopping(raw->Queue());
    raw->OpenGate();
  });
  // Only the request already running is finished; the five queued ones are dropped.
  std::vector<int> handled;
  bool finished = FinishesWithin(
      [&] {
        std::unique_ptr<RecordingEngine> dying = std::move(engine);
        // Stop is called explicitly so that Handled can be read before the engine is destroyed.
        dying->Queue().Stop();
        handled = Codes(dying->Handled());
      },
      kDeadline);
  opener.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(handled, std::vector<int>{1});
}

// An engine whose request uses its own members: its destructor stops the
// queue before those members go away.
class SlowEngine : public CPackHandle {
 public:
  SlowEngine() { m_queue.Start(this); }
  ~SlowEngine() override { m_queue.Stop(); }
  // Handles a request that outlives the start of teardown. Members are destroyed in reverse order,
  // m_log first, so the write to m_log is sound only because the destructor's Stop waits for this
  // handler to return.
  void HandleRequest(CReqPack* request) override {
    m_started.set_value();
    WaitUntilStopping(m_queue);  // the request runs on while the engine goes
    m_log.push_back(request->text1);
  }
  CReqPackQueue m_queue;
  std::promise<void> m_started;
  std::vector<CString> m_log;
};

TEST(CReqPackQueue, AnEngineStopsItsQueueBeforeItsMembersGo) {
  auto engine = std::make_unique<SlowEngine>();
  std::future<void> started = engine->m_started.get_future();
  ASSERT_TRUE(engine->m_queue.Push(CReqPack(103, u"a long request")));
  ASSERT_EQ(started.wait_for(kDeadline), std::future_status::ready);
  // reset must return within the deadline, which means Stop waits for the running request without
  // hanging.
  EXPECT_TRUE(FinishesWithin([&] { engine.reset(); }, kDeadline));
}

}  // namespace
