#pragma once

// The process-wide companion of the picture controls: it would fetch their
// pictures through the download library. It is created before the program's
// entry, registered with the library, and released at exit; no picture ever
// gets an address, so it stays idle.

#include <map>
#include <memory>
#include <mutex>

#include "platform/download/IDownLoader.h"

class ZNetImgDownLoadCenter : public ZDownLoadNotify {
 public:
  static ZNetImgDownLoadCenter& Instance();

  // Creation and release of the library and the registration.
  void Create();
  void Release();
  bool IsRegistered() const;

  void SetNotifyWindow(HWND hwnd) { m_hNotifyWnd = hwnd; }
  HWND GetNotifyWindow() const { return m_hNotifyWnd; }

  void OnDownloadProgress(INT64 id, int done, int total) override;
  void OnDownloadFinished(INT64 id) override;
  void OnDownloadFailed(INT64 id) override;

 private:
  HWND m_hNotifyWnd = nullptr;
  std::map<INT64, CString> m_addresses;
  mutable std::mutex m_lock;
  std::unique_ptr<IDownLoader> m_loader;
};
