#include "foundation/util/ModulePath.h"

#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"

CString GetModuleDir() { return CString(text::Utf16FromUtf8(process::OwnExecutableDir())); }

CString GetModulePath() { return CString(text::Utf16FromUtf8(process::OwnExecutablePath())); }

CString GetShortPath(CString path) {
  file::FileStatus status;
  if (path.IsEmpty() || !file::GetStatus(text::Utf8FromUtf16(path.Str()), status)) return CString();
  return path;
}
