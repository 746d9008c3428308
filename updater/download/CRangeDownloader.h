#pragma once

// CRangeDownloader: saves one URL into one file in the WinHTTP manner, with a
// direct connection: a HEAD request for the size, then a GET for the range
// from what the file already holds. The body streams to the file in blocks
// of 102,400 bytes as it arrives, with progress after each block, so memory
// stays bounded whatever the file's size. Up to three attempts: an attempt
// whose file cannot be reopened or whose write failed, or whose connection
// broke off after bytes had arrived, is followed by another that resumes
// with a range from the end of the file.
//
// Every reply is checked before a byte of it is written: 200 is the whole
// file (a server that ignored the range starts the file again), 206 must
// carry the range that was asked for (Content-Range beginning at the file's
// end, with the announced total); anything else writes nothing. A download
// is complete only when the server announced a size and the file holds
// exactly that many bytes (an announced size of 0 is an empty file), and the
// listed size too when one is set (SetListedSize). The file never grows
// beyond the announced or the listed size: a body that goes on past it ends
// the download at once with nothing more written, so a server whose reply
// never ends cannot fill the disk.
//
// An https URL is fetched over HTTPS only, redirects included, with the
// server's certificate and host name checked (ArrivedSecured).
//
// One object serves one download, synchronously, on one thread. The
// notification target is borrowed and must outlive Download.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/download/ZDownLoadNotify.h"
#include "platform/http/HttpTransfer.h"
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
  static constexpr int kLargerThanListed = 11;

  // The block in which the body is written and progress is reported.
  static constexpr std::size_t kBlockSize = 102400;

  CRangeDownloader();
  ~CRangeDownloader();
  CRangeDownloader(const CRangeDownloader&) = delete;
  CRangeDownloader& operator=(const CRangeDownloader&) = delete;

  void SetNotify(ZDownLoadNotify* notify) { m_notify = notify; }
  // The size the update documents list for the file (0 or more).
  void SetListedSize(INT64 size) { m_listedSize = size; }

  // The whole download of `url` into `path` (missing folders are created; an
  // existing file there is deleted first, and the new file is always one
  // this call created, never opened through a link). kComplete, or one of
  // the codes above.
  int Download(const CString& url, const CString& path);
  // The same into the file `name` of the open folder `folder` (borrowed):
  // for trees where only what is reached from an opened folder is trusted.
  int DownloadInto(const CString& url, int folder, const CString& name);

  INT64 GetId() const { return m_id; }
  INT64 GetTotalSize() const { return m_totalSize; }
  INT64 GetPosition() const { return m_position; }
  // True when the URL is an https one: every byte came over HTTPS from a
  // server whose certificate was checked.
  bool ArrivedSecured() const;

 private:
  // What one attempt came to.
  struct Attempt {
    int result = kComplete;  // kComplete, kFileUnavailable or kTransferError
    bool brokeOff = false;   // the connection failed after body bytes had arrived
  };
  int RunAttempts();
  Attempt TransferOnce();
  void QueryTotalSize(const std::string& url);
  // Whether the reply is the file, or the part of it, that was asked for;
  // prepares the file for it (a whole file starts the file again).
  bool AcceptReply(const http::HttpReply& reply);
  // The most bytes the file may hold: the smaller of the listed and the
  // announced size; -1 when neither is known.
  INT64 SizeLimit() const;
  bool IsComplete() const;
  bool Append(std::string_view piece);
  bool WriteBlock();
  void CloseFile();

  INT64 m_totalSize = 0;
  INT64 m_listedSize = -1;
  INT64 m_position = 0;
  CString m_path;
  CString m_url;
  INT64 m_id = 0;
  int m_result = 0;
  int m_fd = -1;
  ZDownLoadNotify* m_notify = nullptr;

  // State of the attempt that runs.
  std::vector<char> m_block;
  bool m_replyChecked = false;
  bool m_replyAccepted = false;
  bool m_writeFailed = false;
  bool m_bodyArrived = false;
  bool m_tooLarge = false;
};
