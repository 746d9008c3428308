/*
 * Start records the engine and starts the worker once. Push wraps a copy of the request in a job
 * that calls the engine on the worker thread.
 */
#include "foundation/queue/CReqPackQueue.h"

#include "foundation/queue/CPackHandle.h"

void CReqPackQueue::Start(CPackHandle* handler) {
  std::lock_guard lock(m_lock);
  if (!m_handler) m_handler = handler;
  if (!m_started) m_started = m_worker.Start();
}

bool CReqPackQueue::Push(const CReqPack& request) {
  CPackHandle* handler = nullptr;
  {
    std::lock_guard lock(m_lock);
    if (!m_started) return false;
    // The handler is read under the lock and then captured by value, so posting runs without
    // holding this lock.
    handler = m_handler;
  }
  // The worker's own copy, valid for the call of HandleRequest.
  return m_worker.Post([handler, copy = request]() mutable {
    if (handler) handler->HandleRequest(&copy);
  });
}

void CReqPackQueue::Clear() { m_worker.DropWaiting(); }

void CReqPackQueue::Stop() { m_worker.Stop(); }
