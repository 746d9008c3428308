#pragma once

// One worker thread that runs jobs one after the other, in the order they
// were posted, for work that must not hold up the thread that asks for it
// (the window's) and must not overlap itself. The thread starts with Start
// or with the first job. Stopping lets the job that runs finish and drops the
// ones that wait; finishing runs the waiting ones first. A job must not stop
// or finish its own worker. A worker that has stopped stays stopped.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

class SerialWorker {
 public:
  // At most `maxWaiting` jobs wait at once; a post beyond that is refused.
  explicit SerialWorker(std::size_t maxWaiting = std::numeric_limits<std::size_t>::max());
  // Stops the worker (see Stop).
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Starts the thread now, so that a failure to start one shows here rather
  // than at the first post. False after Stop or when no thread can be
  // started. Any thread.
  bool Start();

  // Queues `job`. False, and nothing queued, after Stop or Finish, when
  // `maxWaiting` jobs wait already, or when no thread can be started. An
  // exception that leaves a job is logged and the next job runs. Any thread,
  // the worker's included.
  bool Post(std::function<void()> job);

  // Drops the jobs that wait; the one that runs goes on. Any thread.
  void DropWaiting();

  // Waits for the job that runs, drops the waiting ones and ends the thread.
  // Idempotent. Any thread but the worker's.
  void Stop();

  // Refuses new jobs, runs the ones that wait and ends the thread. Any
  // thread but the worker's.
  void Finish();

 private:
  bool StartLocked();
  void EndThread(bool runWaiting);
  void Loop();

  const std::size_t m_maxWaiting;
  std::mutex m_lock;  // guards everything below
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  bool m_stopped = false;    // nothing runs any more, nothing is taken
  bool m_finishing = false;  // nothing is taken; the waiting jobs still run
  std::thread m_thread;
};
