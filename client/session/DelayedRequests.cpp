/*
 * Holds requests in a multimap ordered by due time. One thread sleeps until the earliest is due,
 * then pushes a copy of it onto the queue.
 */
#include "client/session/DelayedRequests.h"

// m_thread is the last member, so the lock, map and flag already exist when Run starts on the new
// thread.
DelayedRequests::DelayedRequests(CReqPackQueue& queue) : m_queue(queue), m_thread([this] { Run(); }) {}

DelayedRequests::~DelayedRequests() { Stop(); }

void DelayedRequests::PushAfter(const CReqPack& request, std::chrono::milliseconds delay) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped) return;
    m_waiting.emplace(std::chrono::steady_clock::now() + delay, request);
  }
  m_wake.notify_all();
}

void DelayedRequests::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopped = true;
    m_waiting.clear();
  }
  m_wake.notify_all();
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void DelayedRequests::Run() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_stopped) {
    if (m_waiting.empty()) {
      m_wake.wait(lock);
      continue;
    }
    const auto due = m_waiting.begin()->first;
    // Any wake before the due time, whether from PushAfter, Stop or a spurious wake, goes back
    // round the loop to recompute the earliest due time.
    if (m_wake.wait_until(lock, due) != std::cv_status::timeout) continue;  // stopped, or an earlier one came
    if (m_waiting.empty() || m_waiting.begin()->first > std::chrono::steady_clock::now()) continue;
    const CReqPack request = m_waiting.begin()->second;
    m_waiting.erase(m_waiting.begin());
    m_queue.Push(request);  // never blocks: the queue only takes the copy
  }
}
