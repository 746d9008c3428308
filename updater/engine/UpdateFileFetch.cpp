#include "updater/engine/UpdateFileFetch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/md5/Md5.h"
#include "platform/file/FileDescriptor.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"
#include "updater/download/CRangeDownloader.h"
#include "updater/engine/InstalledFileMode.h"

namespace {

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

}  // namespace

bool ReplaceFile(const CString& temporary, const CString& target) {
  struct stat old {};
  bool hadTarget = ::stat(Utf8(target).c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (hadTarget) ::chmod(Utf8(temporary).c_str(), old.st_mode & 07777);
  return file::ReplaceFile(Utf8(temporary), Utf8(target)).Ok();
}

int FetchListedFile(const CString& url, const CString& md5, INT64 size, const CString& target) {
  CString temporary = target + u"temp";
  CRangeDownloader downloader;
  downloader.SetListedSize(size);
  int result = downloader.Download(url, temporary);
  if (result != CRangeDownloader::kComplete) return result;
  file::FileDescriptor content(::open(Utf8(temporary).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  std::string digest = content.Valid() ? Md5HexOfOpenFile(content.Get()) : std::string();
  if (CString(text::Utf16FromUtf8(digest)).CompareNoCase(md5) != 0) {
    file::RemoveFile(Utf8(temporary));
    return kDigestMismatch;
  }
  // A file the target does not have yet is executable when it is a program;
  // one that replaces another takes over its mode (ReplaceFile).
  ::fchmod(content.Get(), ModeForNewFile(content.Get()));
  ReplaceFile(temporary, target);
  return 0;
}
