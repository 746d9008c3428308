#include "foundation/task/SerialWorker.h"

#include <system_error>

#include "foundation/task/LoggedCall.h"

SerialWorker::~SerialWorker() { Stop(); }

bool SerialWorker::Post(std::function<void()> job) {
  std::lock_guard guard(m_lock);
  if (m_stopped) return false;
  if (!m_thread.joinable()) {
    try {
      m_thread = std::thread(&SerialWorker::Loop, this);
    } catch (const std::system_error&) {
      return false;
    }
  }
  m_jobs.push_back(std::move(job));
  m_wake.notify_one();
  return true;
}

void SerialWorker::Stop() {
  std::thread thread;
  {
    std::lock_guard guard(m_lock);
    m_stopped = true;
    m_jobs.clear();
    thread = std::move(m_thread);
  }
  m_wake.notify_one();
  if (thread.joinable()) thread.join();
}

void SerialWorker::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_lock);
      m_wake.wait(lock, [this] { return m_stopped || !m_jobs.empty(); });
      if (m_stopped) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    CallLoggingExceptions("SerialWorker", job);
  }
}
