/*
 * Keeps a registration list of notify pointers, refusing null and duplicates; AddDownload returns
 * 0 without calling any of them.
 */
#include "platform/download/IDownLoader.h"

#include <algorithm>

bool IDownLoader::RegisterNotify(ZDownLoadNotify* notify) {
  if (notify == nullptr || IsRegistered(notify)) return false;
  m_notifies.push_back(notify);
  return true;
}

// An unknown pointer returns false.
bool IDownLoader::UnRegisterNotify(ZDownLoadNotify* notify) { return std::erase(m_notifies, notify) > 0; }

bool IDownLoader::IsRegistered(const ZDownLoadNotify* notify) const {
  return std::find(m_notifies.begin(), m_notifies.end(), notify) != m_notifies.end();
}

INT64 IDownLoader::AddDownload(const DownFileInfo&) { return 0; }
