#include "foundation/queue/CReqPackQueue.h"

#include "foundation/queue/CPackHandle.h"

CReqPackQueue::~CReqPackQueue() {
  Stop();
  Clear();
}

void CReqPackQueue::Start(CPackHandle* handler) {
  std::lock_guard lifecycle(m_lifecycleLock);
  {
    std::lock_guard lock(m_queueLock);
    if (!m_handler) m_handler = handler;
    if (m_started || m_stopRequested) return;
    m_started = true;
  }
  m_worker = std::thread([this] { WorkerProc(); });
}

bool CReqPackQueue::Push(const CReqPack& request) {
  auto record = std::make_unique<CReqPack>(request);
  {
    std::lock_guard lock(m_queueLock);
    if (!m_started || m_stopRequested || m_requests.size() >= kMaxQueued) return false;
    m_requests.push_back(std::move(record));
  }
  m_wake.notify_one();
  return true;
}

int CReqPackQueue::Pop(CReqPack& out) {
  std::unique_lock lock(m_queueLock);
  m_wake.wait(lock, [this] { return m_stopRequested || !m_requests.empty(); });
  if (m_stopRequested) return kStopped;
  std::unique_ptr<CReqPack> head = std::move(m_requests.front());
  m_requests.pop_front();
  if (!head) return kNoRecord;
  out = std::move(*head);
  return kPopped;
}

void CReqPackQueue::Clear() {
  std::deque<std::unique_ptr<CReqPack>> dropped;
  std::lock_guard lock(m_queueLock);
  dropped.swap(m_requests);
}

void CReqPackQueue::Stop() {
  std::lock_guard lifecycle(m_lifecycleLock);
  {
    std::lock_guard lock(m_queueLock);
    m_stopRequested = true;
  }
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

void CReqPackQueue::WorkerProc() {
  CReqPack request(0);
  for (;;) {
    if (Pop(request) == kStopped) break;
    CPackHandle* handler;
    {
      std::lock_guard lock(m_queueLock);
      handler = m_handler;
    }
    if (handler) handler->HandleRequest(&request);
  }
}
