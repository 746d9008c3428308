#include "uninstaller/engine/CountFiles.h"

#include <vector>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

void CountTree(const std::string& folder, int& counter) {
  std::vector<file::DirEntry> entries;
  file::ListDirectory(folder, entries);
  for (const file::DirEntry& entry : entries) {
    if (entry.kind == file::EntryKind::Directory) {
      CountTree(folder + "/" + entry.name, counter);
    } else {
      ++counter;
    }
  }
}

}  // namespace

bool CountFiles(CString path, int& counter) {
  if (path.IsEmpty()) return false;
  if (path.GetLength() > 1 && path[path.GetLength() - 1] == u'/') path = path.Left(path.GetLength() - 1);
  std::string folder = text::Utf8FromUtf16(path.Str());
  file::FileStatus status;
  if (!file::GetLinkStatus(folder, status) || status.kind != file::EntryKind::Directory) return false;
  CountTree(folder, counter);
  return true;
}
