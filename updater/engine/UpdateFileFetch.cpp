/*
 * Moves a downloaded file over its target, first copying the target's permission bits onto it when
 * the target is an existing regular file.
 */
#include "updater/engine/UpdateFileFetch.h"

#include <sys/stat.h>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {}  // namespace

bool ReplaceFile(const CString& temporary, const CString& target) {
  struct stat old {};
  bool hadTarget = ::stat(text::Utf8FromCString(target).c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (hadTarget) ::chmod(text::Utf8FromCString(temporary).c_str(), old.st_mode & 07777);
  return file::ReplaceFile(text::Utf8FromCString(temporary), text::Utf8FromCString(target)).Ok();
}
