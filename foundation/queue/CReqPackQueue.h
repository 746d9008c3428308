#pragma once

// CReqPackQueue: a first-in, first-out queue of CReqPack records with one
// worker thread that hands them, one at a time, to the engine that started
// it. Any thread may push (the worker too, from inside HandleRequest).
// Stopping lets a request that is running finish and handles none of the
// requests still queued. The queue and its thread are a SerialWorker's; this
// class adds the engine and the copy of each request.

#include <cstddef>
#include <mutex>

#include "foundation/queue/CReqPack.h"
#include "foundation/task/SerialWorker.h"

class CPackHandle;

class CReqPackQueue {
 public:
  // The most requests that may wait at once.
  static constexpr std::size_t kMaxQueued = 10000;

  CReqPackQueue() = default;
  // Stops the worker (see Stop) and deletes the queued records.
  ~CReqPackQueue() = default;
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

  // Deletes every queued request. Any thread.
  void Clear();

  // Waits for the worker to finish the request it is running, and ends it.
  // Idempotent; must not be called from the worker.
  void Stop();

 private:
  std::mutex m_lock;  // guards m_handler and m_started
  CPackHandle* m_handler = nullptr;
  bool m_started = false;
  SerialWorker m_worker{kMaxQueued};  // declared last: stopped first when the queue goes
};
