#include "updater/download/CRangeDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "foundation/disk/CDiskObject.h"
#include "platform/http/HttpTransfer.h"
#include "platform/text/TextCodec.h"

namespace {

constexpr std::size_t kBlockSize = 102400;
constexpr int kAttempts = 3;
// The limits WinHTTP applies when the caller sets none.
constexpr unsigned kConnectTimeoutMs = 60000;
constexpr unsigned kReceiveTimeoutMs = 30000;

std::atomic<INT64> g_nextId{0};

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

// The Content-Length of a raw header block; -1 when it is missing or unreadable.
INT64 ContentLengthOf(const std::string& headers) {
  std::size_t at = 0;
  while (at < headers.size()) {
    std::size_t end = headers.find('\n', at);
    std::string line = headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? headers.size() : end + 1;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name != "content-length") continue;
    const char* value = line.c_str() + colon + 1;
    char* stop = nullptr;
    long long length = std::strtoll(value, &stop, 10);
    return stop == value ? -1 : length;
  }
  return -1;
}

http::HttpRequest DirectRequest(const char* method, const std::string& url) {
  http::HttpRequest request;
  request.method = method;
  request.url = url;
  request.followRedirects = true;
  request.connectTimeoutMs = kConnectTimeoutMs;
  request.sendTimeoutMs = kReceiveTimeoutMs;
  request.receiveTimeoutMs = kReceiveTimeoutMs;
  return request;  // no proxy: a direct connection
}

bool WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, data, length);
    if (written <= 0) return false;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

CRangeDownloader::CRangeDownloader() : m_id(++g_nextId) {}

CRangeDownloader::~CRangeDownloader() { CloseFile(); }

void CRangeDownloader::CloseFile() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

int CRangeDownloader::Download(const CString& url, const CString& path) {
  if (!m_url.IsEmpty()) return kAlreadyUsed;
  CString normalized = path;
  normalized.Replace(u'\\', u'/');
  int slash = normalized.ReverseFind(u'/');
  CString folder = slash < 0 ? CString() : normalized.Left(slash);
  CDiskObject disk;
  if (!folder.IsEmpty() && !CDiskObject::DirectoryExists(folder) && !disk.CreateDirectory(folder)) return kNoFolder;
  if (normalized.Mid(slash + 1).IsEmpty()) return kNoFileName;
  if (CDiskObject::FileExists(normalized)) disk.RemoveFile(normalized);

  m_path = normalized;
  CloseFile();
  m_fd = ::open(Utf8(m_path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    ::unlink(Utf8(m_path).c_str());
    return kFileUnavailable;
  }
  m_url = url;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    m_result = TransferOnce();
    if (m_result == kComplete) break;
  }
  bool complete = m_totalSize > 0 && m_totalSize == m_position && m_servedRequestedRange;
  if (m_notify) {
    if (complete) {
      m_notify->OnDownloadFinished(m_id);
    } else {
      m_notify->OnDownloadFailed(m_id);
    }
  }
  if (m_result != kComplete) return m_result;
  return complete ? kComplete : kIncomplete;
}

void CRangeDownloader::QueryTotalSize(const std::string& url) {
  http::HttpReply head = http::PerformHttpRequest(DirectRequest("HEAD", url));
  INT64 length = head.headersReceived && head.status >= 200 && head.status < 300 ? ContentLengthOf(head.headers) : -1;
  m_totalSize = length > 0 ? length : -1;
}

int CRangeDownloader::TransferOnce() {
  if (m_fd < 0) {
    m_fd = ::open(Utf8(m_path).c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) return kFileUnavailable;
  }
  std::string url = Utf8(m_url);
  QueryTotalSize(url);
  http::HttpRequest get = DirectRequest("GET", url);
  get.headerLines.push_back("Range: bytes=" + std::to_string(static_cast<std::int32_t>(m_position)) + "-");
  http::HttpReply reply = http::PerformHttpRequest(get);

  // Only the file itself counts: the whole of it from the start, or the range
  // asked for. A server that ignores the range sends the whole file again.
  bool whole = reply.status == 200;
  bool range = reply.status == 206;
  m_servedRequestedRange = whole || range;
  int result = kComplete;
  if (m_servedRequestedRange && !AppendBody(reply.body, whole && m_position > 0)) result = kTransferError;
  CloseFile();
  return result;
}

bool CRangeDownloader::AppendBody(const std::string& body, bool restartFromZero) {
  if (restartFromZero) {
    if (::ftruncate(m_fd, 0) != 0) return false;
    m_position = 0;
  }
  off_t end = ::lseek(m_fd, 0, SEEK_END);
  if (end < 0) return false;
  INT64 running = m_position;
  for (std::size_t at = 0; at < body.size(); at += kBlockSize) {
    std::size_t length = std::min(kBlockSize, body.size() - at);
    if (!WriteAll(m_fd, body.data() + at, length)) {
      // Cut a partly written block off again, so that the next attempt's range
      // continues exactly where the file ends.
      if (::ftruncate(m_fd, static_cast<off_t>(m_position)) != 0) m_position = 0;
      return false;
    }
    running += static_cast<INT64>(length);
    off_t size = ::lseek(m_fd, 0, SEEK_END);
    m_position = size < 0 ? running : size;
    if (m_notify) m_notify->OnDownloadProgress(m_id, static_cast<int>(running), static_cast<int>(m_totalSize));
  }
  return true;
}
