#pragma once

// CRangeDownloader: saves one URL into one file in the WinHTTP manner, with a
// direct connection: a HEAD request for the size, then a GET for the range
// from what the file already holds, up to three attempts (only a file that
// cannot be reopened or an error while writing leads to another attempt).
// Progress and the outcome go to the notification target.
//
// A download is complete only when the server announced a size, answered with
// the requested file (200 from the start or 206 for the range asked) and the
// file holds exactly that many bytes.
//
// One object serves one download, synchronously, on one thread. The
// notification target is borrowed and must outlive Download.

#include <cstdint>

#include "platform/download/ZDownLoadNotify.h"
#include "platform/text/CString.h"
#include "platform/types.h"

class CRangeDownloader {
 public:
  // Results of Download.
  static constexpr int kComplete = 0;
  static constexpr int kNoFileName = 1;
  static constexpr int kNoFolder = 2;
  static constexpr int kFileUnavailable = 3;
  static constexpr int kAlreadyUsed = 4;
  static constexpr int kTransferError = 7;
  static constexpr int kIncomplete = 8;

  CRangeDownloader();
  ~CRangeDownloader();
  CRangeDownloader(const CRangeDownloader&) = delete;
  CRangeDownloader& operator=(const CRangeDownloader&) = delete;

  void SetNotify(ZDownLoadNotify* notify) { m_notify = notify; }

  // The whole download of `url` into `path` (an existing file there is
  // deleted first). kComplete, or one of the codes above.
  int Download(const CString& url, const CString& path);

  INT64 GetId() const { return m_id; }
  INT64 GetTotalSize() const { return m_totalSize; }
  INT64 GetPosition() const { return m_position; }

 private:
  // One attempt: kComplete (also when the exchange failed: the completion
  // test judges), kFileUnavailable or kTransferError.
  int TransferOnce();
  void QueryTotalSize(const std::string& url);
  // Writes the body at the end of the file in blocks; false on a write error.
  bool AppendBody(const std::string& body, bool restartFromZero);
  void CloseFile();

  INT64 m_totalSize = 0;
  INT64 m_position = 0;
  CString m_path;
  CString m_url;
  INT64 m_id = 0;
  int m_result = 0;
  int m_fd = -1;
  bool m_servedRequestedRange = false;
  ZDownLoadNotify* m_notify = nullptr;
};
