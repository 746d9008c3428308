#include "updater/engine/LocalFileScan.h"

#include <array>
#include <map>

#include "foundation/md5/Md5.h"
#include "foundation/zip/ZipEntryPath.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

// Folders of the installation that belong to the running client, not to the
// installed product.
constexpr std::array<std::u16string_view, 5> kSkippedRootFolders = {u"Audio", u"Down", u"Html", u"Log", u"NetImg"};

bool SkipFolder(const std::u16string& name, bool inRoot) {
  if (!name.empty() && name[0] == u'.') return true;
  if (!inRoot) return false;
  for (std::u16string_view skipped : kSkippedRootFolders) {
    if (name == skipped) return true;
  }
  return false;
}

void ScanFolder(const CString& folder, const CString& prefix, bool inRoot, std::vector<UpdateFileInfo>& list) {
  std::vector<file::DirEntry> entries;
  if (!file::ListDirectory(text::Utf8FromUtf16(folder.Str()), entries)) return;
  for (const file::DirEntry& entry : entries) {
    std::u16string name = text::Utf16FromUtf8(entry.name);
    CString full = folder + u"/" + CString(name);
    CString relative = prefix.IsEmpty() ? CString(name) : prefix + u"/" + CString(name);
    if (entry.kind == file::EntryKind::Directory) {
      if (!SkipFolder(name, inRoot)) ScanFolder(full, relative, false, list);
    } else if (entry.kind == file::EntryKind::File) {
      UpdateFileInfo info;
      info.path = relative;
      info.md5 = CString(text::Utf16FromUtf8(Md5HexOfFile(full)));
      list.push_back(info);
    }
  }
}

}  // namespace

void ScanLocalFiles(const CString& root, std::vector<UpdateFileInfo>& list) {
  CString folder = root;
  while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == u'/') folder = folder.Left(folder.GetLength() - 1);
  CString prefix = folder.Mid(folder.ReverseFind(u'/') + 1);
  ScanFolder(folder, prefix, true, list);
}

CString SafeListPath(const CString& listPath, const CString& topFolder) {
  CString relative;
  if (!MakeSafeRelativePath(listPath, relative) || relative.IsEmpty()) return CString();
  int slash = relative.Find(u'/');
  if (slash <= 0 || relative.Left(slash) != topFolder) return CString();
  return relative;
}

void DiffFileList(const std::vector<UpdateFileInfo>& local, const std::vector<UpdateFileInfo>& remote,
                  std::vector<UpdateFileInfo>& out) {
  std::map<std::u16string, const UpdateFileInfo*> byPath;
  for (const UpdateFileInfo& info : local) byPath.emplace(info.path.Str(), &info);
  for (const UpdateFileInfo& info : remote) {
    CString path;
    if (!MakeSafeRelativePath(info.path, path)) path = info.path;
    auto found = byPath.find(path.Str());
    if (found == byPath.end() || found->second->md5 != info.md5) out.push_back(info);
  }
}
