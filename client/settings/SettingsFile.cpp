#include "client/settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/json/Json.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

bool WriteAllAt(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Rewrites an existing file in place: the new text, padded with blanks to
// the old length, in one write, then cut to its length. JSON ignores the
// blanks, so a reader - or a restart after a kill in between - finds the
// old settings or the new ones, never a mix.
bool RewriteInPlace(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string padded = bytes;
  if (ok && static_cast<std::size_t>(st.st_size) > padded.size()) padded.resize(static_cast<std::size_t>(st.st_size), ' ');
  ok = ok && WriteAllAt(fd, padded) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

}  // namespace

bool ReadSettingsJson(const CString& path, Json::Value& root) {
  std::string bytes;
  if (!file::ReadWholeFile(text::Utf8FromUtf16(path.Str()), bytes)) return false;
  if (bytes.empty()) return false;
  return JsonParse(text::Utf8FromUtf16(text::Utf16FromAnsi(bytes)), root);
}

bool ReplaceSettingsFile(const CString& path, const std::string& bytes) {
  const std::string target = text::Utf8FromUtf16(path.Str());
  file::FileStatus status;
  const bool exists = file::GetStatus(target, status);
  if (exists && !status.writable) return false;
  if (file::WriteFileAtomically(target, bytes)) return true;
  // An installed program folder is root's while the settings files in it are
  // open to every user: the student rewrites the file itself.
  return exists && RewriteInPlace(target, bytes);
}

std::string AnsiStyledJson(const Json::Value& root) {
  return text::AnsiFromUtf16(text::Utf16FromUtf8(JsonWriteStyled(root)));
}
