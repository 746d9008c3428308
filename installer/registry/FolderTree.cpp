#include "installer/registry/FolderTree.h"

#include <vector>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

bool DeleteTree(const std::string& folder, IDeleteFileNotify* notify) {
  std::vector<file::DirEntry> entries;
  file::ListDirectory(folder, entries);
  for (const file::DirEntry& entry : entries) {
    std::string path = folder + "/" + entry.name;
    if (entry.kind == file::EntryKind::Directory) {
      DeleteTree(path, notify);
    } else if (file::RemoveFile(path) && notify) {
      notify->OnFileDeleted(CString(text::Utf16FromUtf8(path)));
    }
  }
  return file::RemoveDirectory(folder).Ok();
}

}  // namespace

bool DeleteFolderTree(CString path, IDeleteFileNotify* notify) {
  if (path.IsEmpty()) return false;
  if (path.GetLength() > 1 && path[path.GetLength() - 1] == u'/') path = path.Left(path.GetLength() - 1);
  std::string folder = text::Utf8FromUtf16(path.Str());
  file::FileStatus status;
  if (!file::GetLinkStatus(folder, status) || status.kind != file::EntryKind::Directory) return false;
  return DeleteTree(folder, notify);
}
