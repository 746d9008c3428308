#pragma once

// Work of a GUI object that must not hold the GUI thread (a request to the
// network, a digest of a large file): each job runs on a worker thread of
// this object, one after the other in the order given, and the answer it
// returns runs afterwards on the GUI thread - unless the owner is gone by
// then. A window that hands its waits to this answers its user at once,
// whatever the network does.

#include <functional>

#include "foundation/task/CallbackContext.h"
#include "foundation/task/SerialWorker.h"

class BackgroundWork {
 public:
  // Runs on the GUI thread once its job has ended; may be empty.
  using Answer = std::function<void()>;
  // Runs on the worker thread and must not touch the GUI; its answer may.
  using Job = std::function<Answer()>;

  BackgroundWork() = default;
  // Waits for the job that runs (its answer is dropped) and drops the jobs
  // that wait. GUI thread.
  ~BackgroundWork() { m_worker.Stop(); }
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Starts the worker thread now, while nobody waits for it, rather than
  // with the first job; false when no thread can be started. GUI thread.
  bool Start() { return m_worker.Start(); }

  // Queues `job`; false when no worker thread can run it. GUI thread.
  bool Run(Job job) {
    return m_worker.Post([this, job = std::move(job)] {
      Answer answer = job();
      if (answer) m_context.Post(std::move(answer));
    });
  }

 private:
  CallbackContext m_context;
  SerialWorker m_worker;  // last: stopped before the context goes
};
