#pragma once

// CReqPackQueue: a first-in, first-out queue of CReqPack records with one
// worker thread that hands them, one at a time, to the engine that started
// it. Any thread may push (the worker too, from inside HandleRequest); only
// the worker pops. Stopping lets a request that is running finish and
// handles none of the requests still queued.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/queue/CReqPack.h"

class CPackHandle;

class CReqPackQueue {
 public:
  // The most requests that may wait at once.
  static constexpr std::size_t kMaxQueued = 10000;

  // Results of Pop.
  static constexpr int kPopped = 0;
  static constexpr int kNoRecord = 1;
  static constexpr int kStopped = 2;

  CReqPackQueue() = default;
  // Stops the worker (see Stop) and deletes the queued records.
  ~CReqPackQueue();
  CReqPackQueue(const CReqPackQueue&) = delete;
  CReqPackQueue& operator=(const CReqPackQueue&) = delete;

  // Takes `handler` (borrowed; it must outlive the worker, see
  // CPackHandle.h) and starts the worker thread. Only the first call has an
  // effect; calling it after Stop starts nothing.
  void Start(CPackHandle* handler);

  // Queues a copy of `request`. False, and nothing queued, when the queue was
  // never started, is stopped, or already holds kMaxQueued requests.
  // Any thread.
  bool Push(const CReqPack& request);

  // Worker thread only: waits for a request or the stop; kStopped wins when
  // both are there. On kPopped the head request has been moved into `out`.
  int Pop(CReqPack& out);

  // Deletes every queued request. Any thread.
  void Clear();

  // Signals the stop, waits for the worker to finish the request it is
  // running, and joins it. Idempotent; must not be called from the worker.
  void Stop();

 private:
  void WorkerProc();

  std::mutex m_queueLock;  // guards everything below but m_worker
  std::condition_variable m_wake;
  std::deque<std::unique_ptr<CReqPack>> m_requests;
  CPackHandle* m_handler = nullptr;
  bool m_started = false;
  bool m_stopRequested = false;

  std::mutex m_lifecycleLock;  // serialises Start and Stop
  std::thread m_worker;
};
