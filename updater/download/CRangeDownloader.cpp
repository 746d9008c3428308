/*
 * Downloads one URL into one newly created file, with up to three attempts. Each attempt first
 * asks with HEAD for the total size, then sends a GET with a Range that starts at the bytes
 * already written, so a broken transfer resumes. The body sink checks the reply once per attempt,
 * then buffers pieces into blocks of kBlockSize, which WriteBlock appends to the file and reports
 * as progress. m_position counts only bytes that were fully written, and it ties together the
 * Range, the reply check, the size limit and the completion test. Each object downloads at most
 * once: m_url is set only after the file has been created.
 */
#include "updater/download/CRangeDownloader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/disk/CDiskObject.h"
#include "platform/file/FileDescriptor.h"
#include "platform/file/PrivateFolder.h"
#include "platform/text/TextCodec.h"

namespace {

constexpr int kAttempts = 3;
constexpr unsigned kFileMode = 0644;
// The limits WinHTTP applies when the caller sets none.
constexpr unsigned kConnectTimeoutMs = 60000;
constexpr unsigned kReceiveTimeoutMs = 30000;

// Pre-incrementing makes the first id 1. Being atomic, objects built on different threads still
// get distinct ids.
std::atomic<INT64> g_nextId{0};

std::string Lower(std::string text) {
  // Going through unsigned char keeps tolower defined for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The value of the header `name` (lower case) in a raw header block; false
// when it is missing.
bool HeaderValue(const std::string& headers, const std::string& name, std::string& value) {
  std::size_t at = 0;
  while (at < headers.size()) {
    std::size_t end = headers.find('\n', at);
    // CRLF lines keep their '\r', and the value keeps its leading space. The strtoll readers below
    // skip the leading blanks and stop at the '\r'.
    std::string line = headers.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? headers.size() : end + 1;
    std::size_t colon = line.find(':');
    // Names are compared after lowering them, so the caller's name must already be in lower case.
    // The first matching line wins.
    if (colon == std::string::npos || Lower(line.substr(0, colon)) != name) continue;
    value = line.substr(colon + 1);
    return true;
  }
  return false;
}

// The Content-Length of a raw header block; -1 when it is missing or unreadable.
INT64 ContentLengthOf(const std::string& headers) {
  std::string value;
  if (!HeaderValue(headers, "content-length", value)) return -1;
  char* stop = nullptr;
  long long length = std::strtoll(value.c_str(), &stop, 10);
  // For example, " 1234\r" gives 1234; no digits or a negative number gives -1.
  return stop == value.c_str() || length < 0 ? -1 : length;
}

// "Content-Range: bytes <first>-<last>/<total>" (total may be "*": -1).
bool ContentRangeOf(const std::string& headers, INT64& first, INT64& total) {
  std::string value;
  if (!HeaderValue(headers, "content-range", value)) return false;
  const char* text = value.c_str();
  while (*text == ' ' || *text == '\t') ++text;
  if (Lower(std::string(text, std::min<std::size_t>(6, std::strlen(text)))) != "bytes ") return false;
  char* stop = nullptr;
  // For example, "bytes 100-199/1000" gives first 100 and total 1000; the last byte, 199, is
  // skipped over by the search for '/'.
  first = std::strtoll(text + 6, &stop, 10);
  if (stop == text + 6 || *stop != '-') return false;
  const char* slash = std::strchr(stop, '/');
  if (!slash) return false;
  if (slash[1] == '*') {
    total = -1;
    return true;
  }
  char* end = nullptr;
  total = std::strtoll(slash + 1, &end, 10);
  return end != slash + 1;
}

// A URL shorter than 8 characters simply fails the comparison.
bool IsHttps(const std::string& url) { return Lower(url.substr(0, 8)) == "https://"; }

http::HttpRequest DirectRequest(const char* method, const std::string& url) {
  http::HttpRequest request;
  request.method = method;
  request.url = url;
  request.secureOnly = IsHttps(url);
  request.followRedirects = true;
  request.connectTimeoutMs = kConnectTimeoutMs;
  // The send limit reuses the receive limit of 30 seconds.
  request.sendTimeoutMs = kReceiveTimeoutMs;
  request.receiveTimeoutMs = kReceiveTimeoutMs;
  return request;  // no proxy: a direct connection
}

}  // namespace

CRangeDownloader::CRangeDownloader() : m_id(++g_nextId) {}

CRangeDownloader::~CRangeDownloader() { CloseFile(); }

void CRangeDownloader::CloseFile() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

int CRangeDownloader::Download(const CString& url, const CString& path) {
  // Returning early here, before m_url is set, leaves the object usable again after a failure.
  if (!m_url.IsEmpty()) return kAlreadyUsed;
  CString normalized = path;
  // For example, "dir\sub\f.bin" gives folder "dir/sub" and name "f.bin". "f.bin" alone has no
  // slash, so there is no folder to create.
  normalized.Replace(u'\\', u'/');
  int slash = normalized.ReverseFind(u'/');
  CString folder = slash < 0 ? CString() : normalized.Left(slash);
  CDiskObject disk;
  if (!folder.IsEmpty() && !CDiskObject::DirectoryExists(folder) && !disk.CreateDirectory(folder)) return kNoFolder;
  if (normalized.Mid(slash + 1).IsEmpty()) return kNoFileName;
  m_path = normalized;
  CloseFile();
  // Whatever is at the path goes (a link is removed, not followed); the file
  // written is a new one.
  std::string target = text::Utf8FromCString(m_path);
  ::unlink(target.c_str());
  if (!file::CreateNewFile(target, kFileMode, m_fd)) {
    ::unlink(target.c_str());
    return kFileUnavailable;
  }
  m_url = url;
  return RunAttempts();
}

int CRangeDownloader::DownloadInto(const CString& url, int folder, const CString& name) {
  if (!m_url.IsEmpty()) return kAlreadyUsed;
  // The name must be a single path component, because it is opened relative to the folder
  // descriptor.
  if (name.IsEmpty() || name.Find(u'/') >= 0 || name == u"." || name == u"..") return kNoFileName;
  m_path = name;
  CloseFile();
  std::string file = text::Utf8FromCString(name);
  ::unlinkat(folder, file.c_str(), 0);
  // After the unlinkat, O_EXCL makes open fail if anything was put at the name again, and
  // O_NOFOLLOW refuses a symbolic link there.
  m_fd = ::openat(folder, file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  if (m_fd < 0) {
    ::unlinkat(folder, file.c_str(), 0);
    return kFileUnavailable;
  }
  m_url = url;
  return RunAttempts();
}

// Judged only by the scheme of the URL that was passed in.
bool CRangeDownloader::ArrivedSecured() const { return IsHttps(text::Utf8FromCString(m_url)); }

INT64 CRangeDownloader::SizeLimit() const {
  // For example, listed 500 and HEAD total 800 give 500; when neither is known the result is -1
  // and there is no limit.
  if (m_listedSize >= 0 && m_totalSize >= 0) return std::min(m_listedSize, m_totalSize);
  return m_listedSize >= 0 ? m_listedSize : m_totalSize;
}

bool CRangeDownloader::IsComplete() const {
  // An unknown HEAD total (-1) never counts as complete, so such a download ends as kIncomplete.
  return m_totalSize >= 0 && m_totalSize == m_position && m_replyAccepted &&
         (m_listedSize < 0 || m_listedSize == m_position);
}

int CRangeDownloader::RunAttempts() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Attempt outcome = TransferOnce();
    m_result = outcome.result;
    // A size overrun is not retried, because the same body would overrun again.
    if (IsComplete() || m_tooLarge) break;
    // An attempt is repeated only when its result was not kComplete or the body broke off after it
    // had started.
    bool again = outcome.result != kComplete || outcome.brokeOff;
    if (!again) break;
  }
  // The file is closed before the listeners are told, so every byte has been written by the time
  // they are notified.
  CloseFile();
  bool complete = IsComplete();
  if (m_notify) {
    if (complete) {
      m_notify->OnDownloadFinished(m_id);
    } else {
      m_notify->OnDownloadFailed(m_id);
    }
  }
  // An overrun outranks a transfer error, and both outrank the completion test.
  if (m_tooLarge) return kLargerThanListed;
  if (m_result != kComplete) return m_result;
  return complete ? kComplete : kIncomplete;
}

void CRangeDownloader::QueryTotalSize(const std::string& url) {
  http::HttpReply head = http::PerformHttpRequest(DirectRequest("HEAD", url));
  bool answered = head.headersReceived && head.status >= 200 && head.status < 300;
  INT64 length = answered ? ContentLengthOf(head.headers) : -1;
  // Each attempt asks again and overwrites the previous total; a failed or non-2xx HEAD leaves it
  // unknown.
  m_totalSize = length >= 0 ? length : -1;
}

bool CRangeDownloader::AcceptReply(const http::HttpReply& reply) {
  if (reply.status == 200) {
    // The whole file: from the start again when the file held a part.
    if (m_position > 0 && (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)) return false;
    m_position = 0;
    return true;
  }
  if (reply.status != 206) return false;
  INT64 first = -1;
  INT64 total = -1;
  // A 206 reply must start exactly at the bytes held, and its total must agree with HEAD's unless
  // either one is unknown.
  if (!ContentRangeOf(reply.headers, first, total) || first != m_position) return false;
  return total < 0 || m_totalSize < 0 || total == m_totalSize;
}

bool CRangeDownloader::WriteBlock() {
  if (m_block.empty()) return true;
  if (!file::WriteAll(m_fd, std::string_view(m_block.data(), m_block.size()))) {
    // Cut a partly written block off again, so that the next attempt's range
    // continues exactly where the file ends.
    if (::ftruncate(m_fd, static_cast<off_t>(m_position)) != 0) m_position = 0;
    m_writeFailed = true;
    return false;
  }
  m_position += static_cast<INT64>(m_block.size());
  m_block.clear();
  // Progress is reported only when a block is written, not for every piece that arrives.
  if (m_notify) m_notify->OnDownloadProgress(m_id, static_cast<int>(m_position), static_cast<int>(m_totalSize));
  return true;
}

bool CRangeDownloader::Append(std::string_view piece) {
  m_bodyArrived = true;
  const INT64 limit = SizeLimit();
  const INT64 held = m_position + static_cast<INT64>(m_block.size());
  // For example, with a limit of 1000, 900 bytes held and a piece of 200, the piece exceeds the
  // remaining 100 and none of it is kept.
  if (limit >= 0 && static_cast<INT64>(piece.size()) > limit - held) {
    // More than the file may hold: nothing of it is written.
    m_tooLarge = true;
    return false;
  }
  while (!piece.empty()) {
    std::size_t room = kBlockSize - m_block.size();
    std::size_t take = std::min(room, piece.size());
    m_block.insert(m_block.end(), piece.data(), piece.data() + take);
    piece.remove_prefix(take);
    if (m_block.size() == kBlockSize && !WriteBlock()) return false;
  }
  return true;
}

CRangeDownloader::Attempt CRangeDownloader::TransferOnce() {
  Attempt outcome;
  if (m_fd < 0) {
    outcome.result = kFileUnavailable;
    return outcome;
  }
  // Writes go to the end of what is already written, which equals m_position.
  if (::lseek(m_fd, 0, SEEK_END) < 0) {
    outcome.result = kFileUnavailable;
    return outcome;
  }
  std::string url = text::Utf8FromCString(m_url);
  QueryTotalSize(url);
  m_block.clear();
  m_block.reserve(kBlockSize);
  m_replyChecked = false;
  m_replyAccepted = false;
  m_writeFailed = false;
  m_bodyArrived = false;

  http::HttpRequest get = DirectRequest("GET", url);
  get.headerLines.push_back("Range: bytes=" + std::to_string(m_position) + "-");
  // The reply is checked once, on its first piece. A false return means the reply was rejected or
  // a piece could not be taken.
  get.bodySink = [this](const http::HttpReply& reply, std::string_view piece) {
    if (!m_replyChecked) {
      m_replyChecked = true;
      m_replyAccepted = AcceptReply(reply);
    }
    return m_replyAccepted && Append(piece);
  };
  http::HttpReply reply = http::PerformHttpRequest(get);
  // A reply with headers but no body never reaches the sink. A 416 is then accepted only when the
  // bytes held already equal the HEAD total.
  if (!m_replyChecked && reply.headersReceived) {
    // A reply without a body: an empty file, or the range past a file that
    // is already whole.
    m_replyChecked = true;
    m_replyAccepted = AcceptReply(reply) || (reply.status == 416 && m_totalSize >= 0 && m_position == m_totalSize);
  }
  // Writes the final, partly filled block that Append left in the buffer.
  if (m_replyAccepted && !m_writeFailed && !m_tooLarge) WriteBlock();
  if (m_writeFailed) outcome.result = kTransferError;
  // Only a break that happened after body bytes arrived on an accepted reply, and that was not
  // caused locally, counts as broken off, so that a retry can resume at m_position.
  outcome.brokeOff = m_replyAccepted && m_bodyArrived && !reply.Succeeded() && !m_writeFailed && !m_tooLarge;
  // Assigning a new vector gives up the block's capacity, which clear() would have kept.
  m_block = std::vector<char>();
  return outcome;
}
