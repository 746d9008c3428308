/*
 * Converts the CString paths to UTF-8 and passes them to the recursive CopyTree or to the file
 * library's replace.
 */
#include "foundation/util/FolderCopy.h"

#include "foundation/util/TextConversion.h"
#include "platform/file/FileSystem.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

bool CopyTree(const std::string& source, const std::string& target) {
  // An existing directory counts as created. A failed mkdir is remembered, but the contents are
  // still copied.
  bool ok = mkdir(target.c_str(), 0777) == 0 || (errno == EEXIST && file::IsDirectory(target));
  std::vector<file::DirEntry> entries;
  if (!file::ListDirectory(source, entries)) return false;
  for (const file::DirEntry& entry : entries) {
    std::string from = source + "/" + entry.name;
    std::string to = target + "/" + entry.name;
    if (entry.kind == file::EntryKind::Directory) {
      // `&& ok` comes last, so an earlier failure never skips copying the entries after it.
      ok = CopyTree(from, to) && ok;
    } else if (entry.kind == file::EntryKind::File ||
               (entry.kind == file::EntryKind::Symlink && !file::IsDirectory(from))) {
      ok = file::CopyFile(from, to).Ok() && ok;
    }
  }
  return ok;
}

}  // namespace

bool CopyFolderTree(CString source, CString target) {
  return CopyTree(Utf8FromWString(source.Str()), Utf8FromWString(target.Str()));
}

bool ReplaceFile(CString source, CString target) {
  return file::ReplaceFile(Utf8FromWString(source.Str()), Utf8FromWString(target.Str())).Ok();
}
