#pragma once

// One worker thread that runs jobs one after the other, in the order they
// were posted, for work that must not hold up the thread that asks for it
// (the window's) and must not overlap itself. The thread starts with the
// first job. Stopping lets the job that runs finish and drops the ones that
// wait; a job must not stop its own worker.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SerialWorker {
 public:
  SerialWorker() = default;
  // Stops the worker (see Stop).
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Queues `job`. False, and nothing queued, after Stop or when no thread
  // can be started. An exception that leaves a job is logged and the next
  // job runs. Any thread.
  bool Post(std::function<void()> job);

  // Waits for the job that runs, drops the waiting ones and ends the thread.
  // Idempotent. Any thread but the worker's.
  void Stop();

 private:
  void Loop();

  std::mutex m_lock;  // guards everything below
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  bool m_stopped = false;
  std::thread m_thread;
};
