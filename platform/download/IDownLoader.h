#pragma once

// The download manager the exam client creates at start and releases at
// exit. No picture of the client ever gets an address, so nothing is ever
// downloaded through it: this stand-in keeps the registration and refuses
// every download (it never fetches anything). GUI thread.

#include <vector>

#include "platform/download/ZDownLoadNotify.h"
#include "platform/text/CString.h"

struct DownFileInfo {
  CString url;
  CString path;
};

class IDownLoader {
 public:
  bool RegisterNotify(ZDownLoadNotify* notify);
  bool UnRegisterNotify(ZDownLoadNotify* notify);
  bool IsRegistered(const ZDownLoadNotify* notify) const;

  // Always refuses: returns 0 and calls nobody.
  INT64 AddDownload(const DownFileInfo& info);

 private:
  std::vector<ZDownLoadNotify*> m_notifies;
};
