#include "updater/engine/UpdateFileFetch.h"

#include <sys/stat.h>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

std::string Utf8(const CString& text) { return text::Utf8FromUtf16(text.Str()); }

}  // namespace

bool ReplaceFile(const CString& temporary, const CString& target) {
  struct stat old {};
  bool hadTarget = ::stat(Utf8(target).c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (hadTarget) ::chmod(Utf8(temporary).c_str(), old.st_mode & 07777);
  return file::ReplaceFile(Utf8(temporary), Utf8(target)).Ok();
}
