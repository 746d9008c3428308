/*
 * Keeps the single download centre. Create makes the loader and registers this object for its
 * notifications, and Release undoes both and forgets the addresses. A finished or failed download
 * removes its id from the address map under the lock.
 */
#include "foundation/netimg/ZNetImgDownLoadCenter.h"

ZNetImgDownLoadCenter& ZNetImgDownLoadCenter::Instance() {
  // A function-local static, built on the first call and shared by every later caller.
  static ZNetImgDownLoadCenter center;
  return center;
}

void ZNetImgDownLoadCenter::Create() {
  if (m_loader) return;
  m_loader = std::make_unique<IDownLoader>();
  m_loader->RegisterNotify(this);
}

void ZNetImgDownLoadCenter::Release() {
  if (!m_loader) return;
  m_loader->UnRegisterNotify(this);
  m_loader.reset();
  std::lock_guard lock(m_lock);
  m_addresses.clear();
}

bool ZNetImgDownLoadCenter::IsRegistered() const { return m_loader && m_loader->IsRegistered(this); }

void ZNetImgDownLoadCenter::OnDownloadProgress(INT64, int, int) {}

void ZNetImgDownLoadCenter::OnDownloadFinished(INT64 id) {
  std::lock_guard lock(m_lock);
  m_addresses.erase(id);
}

void ZNetImgDownLoadCenter::OnDownloadFailed(INT64 id) {
  std::lock_guard lock(m_lock);
  m_addresses.erase(id);
}
