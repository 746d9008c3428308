#pragma once

// The base of a one-shot task that runs on a worker thread of its own: the
// UI thread asks whether it has ended (IsDone) or waits for it (Wait).
// Waiting on the GUI thread keeps Qt's event loop turning for painting and
// the browser, but runs nothing of ours meanwhile: posted messages, our
// timers and user input wait until the task has ended, in order.

#include <atomic>
#include <system_error>
#include <thread>

class ZWaitableObj {
 public:
  // Blocks until the worker thread has ended; at once when there is none.
  virtual void Wait();
  // True when there is no worker thread or it has ended.
  virtual bool IsDone();

 protected:
  ZWaitableObj() = default;
  ~ZWaitableObj();
  ZWaitableObj(const ZWaitableObj&) = delete;
  ZWaitableObj& operator=(const ZWaitableObj&) = delete;

  // Starts `body` on the task's thread; false when a thread exists already
  // or cannot be created.
  template <class Body>
  bool StartThread(Body body);
  // Waits for the thread and forgets it.
  void JoinThread();

 private:
  void MarkFinished();

  std::thread m_thread;
  std::atomic<bool> m_finished{false};
};

template <class Body>
bool ZWaitableObj::StartThread(Body body) {
  if (m_thread.joinable()) return false;
  m_finished = false;
  try {
    m_thread = std::thread([this, body = std::move(body)]() mutable {
      body();
      MarkFinished();
    });
  } catch (const std::system_error&) {
    m_finished = true;
    return false;
  }
  return true;
}
