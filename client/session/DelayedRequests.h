#pragma once

// Requests handed back to a request queue once their pause is over, timed
// on a thread of their own, so that the queue's worker goes on with the
// others meanwhile. The exam session uses it for answers that hold up no
// submission (an earlier exam's answers): their retry must neither wait on
// the worker, which today's answers need, nor come sooner than the pause.

#include "foundation/queue/CReqPack.h"
#include "foundation/queue/CReqPackQueue.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

class DelayedRequests {
 public:
  explicit DelayedRequests(CReqPackQueue& queue);
  ~DelayedRequests();
  DelayedRequests(const DelayedRequests&) = delete;
  DelayedRequests& operator=(const DelayedRequests&) = delete;

  // Pushes a copy of `request` onto the queue `delay` from now. Any thread.
  void PushAfter(const CReqPack& request, std::chrono::milliseconds delay);
  // Ends the timing thread; what still waits is dropped (its answers wait
  // on disk for the next start). Idempotent; later PushAfter calls do
  // nothing.
  void Stop();

 private:
  void Run();

  CReqPackQueue& m_queue;
  std::mutex m_lock;  // guards everything below but m_thread
  std::condition_variable m_wake;
  std::multimap<std::chrono::steady_clock::time_point, CReqPack> m_waiting;
  bool m_stopped = false;
  std::thread m_thread;
};
