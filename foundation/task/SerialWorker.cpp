/*
 * Runs posted jobs on one lazily started thread. Post appends under the lock and wakes Loop, which
 * takes jobs one at a time and runs each outside the lock. Stop and Finish share EndThread, which
 * either drops the waiting jobs or leaves them for the loop to drain.
 */
#include "foundation/task/SerialWorker.h"

#include <system_error>

#include "foundation/task/LoggedCall.h"

SerialWorker::SerialWorker(std::size_t maxWaiting) : m_maxWaiting(maxWaiting) {}

SerialWorker::~SerialWorker() { Stop(); }

bool SerialWorker::Start() {
  std::lock_guard guard(m_lock);
  return !m_stopped && !m_finishing && StartLocked();
}

bool SerialWorker::StartLocked() {
  // An existing thread is reused, so Start followed by Post makes only one thread.
  if (m_thread.joinable()) return true;
  try {
    m_thread = std::thread(&SerialWorker::Loop, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool SerialWorker::Post(std::function<void()> job) {
  std::lock_guard guard(m_lock);
  if (m_stopped || m_finishing || m_jobs.size() >= m_maxWaiting || !StartLocked()) return false;
  m_jobs.push_back(std::move(job));
  m_wake.notify_one();
  return true;
}

void SerialWorker::DropWaiting() {
  // `dropped` is declared before the guard, so the dropped jobs are destroyed after the lock is
  // released.
  std::deque<std::function<void()>> dropped;
  std::lock_guard guard(m_lock);
  dropped.swap(m_jobs);
}

void SerialWorker::Stop() { EndThread(false); }

void SerialWorker::Finish() { EndThread(true); }

void SerialWorker::EndThread(bool runWaiting) {
  std::thread thread;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard guard(m_lock);
    m_finishing = true;
    if (!runWaiting) {
      m_stopped = true;
      dropped.swap(m_jobs);
    }
    // The thread is moved out here, so a second Stop finds nothing to join.
    thread = std::move(m_thread);
  }
  m_wake.notify_one();
  if (thread.joinable()) thread.join();
  std::lock_guard guard(m_lock);
  m_stopped = true;
}

void SerialWorker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_lock);
      m_wake.wait(lock, [this] { return m_stopped || m_finishing || !m_jobs.empty(); });
      // With only m_finishing set, the loop keeps taking jobs until the deque is empty.
      if (m_stopped || m_jobs.empty()) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    CallLoggingExceptions("SerialWorker", job);
  }
}
