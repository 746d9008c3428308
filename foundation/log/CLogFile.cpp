#include "foundation/log/CLogFile.h"

#include "foundation/log/LogTime.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextConversion.h"
#include "platform/file/FileSystem.h"
#include "platform/text/CString.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

constexpr std::size_t kKeptLogs = 20;

bool HasTxtExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".txt";
}

}  // namespace

CLogFile::CLogFile() : m_clock(sys::UnixTimeMilliseconds) {}

CLogFile::~CLogFile() {
  if (m_fd >= 0) close(m_fd);
}

bool CLogFile::IsLogEnabled() { return file::IsFile(Utf8FromWString((GetModuleDir() + u"/LogConfig.txt").Str())); }

bool CLogFile::Open(const CString& path, unsigned mode) {
  if (m_requireSwitchFile && !IsLogEnabled()) return false;
  if (m_fd >= 0) return true;
  std::string utf8 = Utf8FromWString(path.Str());
  std::string folder = file::ParentPath(utf8);
  if (!folder.empty()) {
    if (!file::CreateDirectoryTree(folder)) return false;
    PurgeOldLogs(CString(WStringFromUtf8(folder)));
  }
  m_fd = open(utf8.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  return m_fd >= 0;
}

std::string CLogFile::Prefix() const { return AnsiFromWString((FormatLogTime(Utc8DateTime(m_clock())) + u":").Str()); }

bool CLogFile::WriteLine(const CString& text) {
  if (m_fd < 0) return false;
  // The text ends at a zero character, as every conversion does, but the
  // line end is added after the conversion so that the next line still
  // starts a line of its own.
  CString line = FormatLogTime(Utc8DateTime(m_clock())) + u":" + text;
  std::string bytes = AnsiFromWString(line.Str()) + "\r\n";
  std::lock_guard<std::mutex> guard(m_lock);
  WriteBytes(bytes);
  return true;
}

bool CLogFile::WriteLineA(const std::string& text) {
  if (m_fd < 0) return false;
  std::string prefix = Prefix();
  std::lock_guard<std::mutex> guard(m_lock);
  // One write per line, so that a line is never split by another process
  // appending to the same file.
  WriteBytes(prefix + text + "\r\n");
  return true;
}

bool CLogFile::WriteBytes(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // dropped: the program goes on without its log
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void CLogFile::PurgeOldLogs(const CString& folder) {
  std::string path = Utf8FromWString(folder.Str());
  if (!file::IsDirectory(path)) return;
  std::vector<file::DirEntry> entries;
  if (!file::ListDirectory(path, entries)) return;
  std::vector<std::string> logs;
  for (const auto& entry : entries) {
    if (entry.kind == file::EntryKind::File && HasTxtExtension(entry.name)) logs.push_back(entry.name);
  }
  if (logs.size() <= kKeptLogs) return;
  // The names are start times, so name order is age order; the directory's
  // own order is arbitrary here.
  std::sort(logs.begin(), logs.end());
  for (std::size_t i = 0; i + kKeptLogs < logs.size(); ++i) file::RemoveFile(path + "/" + logs[i]);
}

CLogFile& TheLogFile() {
  static CLogFile log;
  return log;
}
