/*
 * Returns the executable's folder and path as CStrings converted from the platform's UTF-8 text.
 * It checks that a path exists by asking for its file status.
 */
#include "foundation/util/ModulePath.h"

#include "platform/file/FileSystem.h"
#include "platform/process/Process.h"
#include "platform/text/TextCodec.h"

CString GetModuleDir() { return text::CStringFromUtf8(process::OwnExecutableDir()); }

CString GetModulePath() { return text::CStringFromUtf8(process::OwnExecutablePath()); }

CString GetShortPath(CString path) {
  file::FileStatus status;
  if (path.IsEmpty() || !file::GetStatus(text::Utf8FromCString(path), status)) return CString();
  return path;
}
