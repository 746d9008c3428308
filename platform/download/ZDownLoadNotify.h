#pragma once

// The notification interface of downloads: progress, finished and failed,
// each with the download's 64-bit id. Implementers are called on the thread
// that runs the download.

#include "platform/types.h"

class ZDownLoadNotify {
 public:
  virtual ~ZDownLoadNotify() = default;
  // `total` is -1 when the size is not known.
  virtual void OnDownloadProgress(INT64 id, int done, int total) = 0;
  virtual void OnDownloadFinished(INT64 id) = 0;
  virtual void OnDownloadFailed(INT64 id) = 0;
};
