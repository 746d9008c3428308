#include "updater/engine/LocalFileScan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <thread>

#include "foundation/md5/Md5.h"
#include "foundation/util/StudentDataFolders.h"
#include "foundation/zip/ZipEntryPath.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace {

// Folders of the installation that belong to the running client, not to the
// installed product: the Part's list, and the students' data folders
// (StudentDataFolders.h) wherever they lie.
constexpr std::array<std::u16string_view, 5> kSkippedRootFolders = {u"Audio", u"Down", u"Html", u"Log", u"NetImg"};

bool SkipFolder(const std::u16string& name, const CString& relativeBelowRoot, bool inRoot) {
  if (!name.empty() && name[0] == u'.') return true;
  if (IsInStudentDataFolder(text::Utf8FromCString(relativeBelowRoot))) return true;
  if (!inRoot) return false;
  for (std::u16string_view skipped : kSkippedRootFolders) {
    if (name == skipped) return true;
  }
  return false;
}

// Only what is the updater's own user's (root's, in an installation) is part
// of the product: anything another user made - a file a student planted, a
// sparse file of any size, a pipe - is neither walked nor read.
bool IsOwnEntry(const CString& path, bool folder) {
  struct stat st {};
  if (lstat(text::Utf8FromCString(path).c_str(), &st) != 0 || st.st_uid != geteuid()) return false;
  return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The files of the tree in walk order: their relative paths go into `list`
// (digests still empty), their full paths into `fullPaths`. `belowRoot` is
// the folder's path below the root ("" for the root).
void ScanFolder(const CString& folder, const CString& prefix, const CString& belowRoot,
                std::vector<UpdateFileInfo>& list, std::vector<CString>& fullPaths) {
  std::vector<file::DirEntry> entries;
  if (!file::ListDirectory(text::Utf8FromCString(folder), entries)) return;
  for (const file::DirEntry& entry : entries) {
    std::u16string name = text::Utf16FromUtf8(entry.name);
    CString full = folder + u"/" + CString(name);
    CString relative = prefix.IsEmpty() ? CString(name) : prefix + u"/" + CString(name);
    CString below = belowRoot.IsEmpty() ? CString(name) : belowRoot + u"/" + CString(name);
    if (entry.kind == file::EntryKind::Directory) {
      if (!SkipFolder(name, below, belowRoot.IsEmpty()) && IsOwnEntry(full, true)) {
        ScanFolder(full, relative, below, list, fullPaths);
      }
    } else if (entry.kind == file::EntryKind::File && IsOwnEntry(full, false)) {
      UpdateFileInfo info;
      info.path = relative;
      list.push_back(info);
      fullPaths.push_back(full);
    }
  }
}

// Digests the files on every core: each worker takes the next file not yet
// taken. The list keeps its walk order.
void DigestAll(std::vector<UpdateFileInfo>& list, std::size_t first, const std::vector<CString>& fullPaths) {
  std::size_t count = fullPaths.size();
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      list[first + i].md5 = text::CStringFromUtf8(Md5HexOfFile(fullPaths[i]));
    }
  };
  std::size_t workers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), count);
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

void ScanLocalFiles(const CString& root, std::vector<UpdateFileInfo>& list) {
  CString folder = root;
  while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == u'/') folder = folder.Left(folder.GetLength() - 1);
  CString prefix = folder.Mid(folder.ReverseFind(u'/') + 1);
  std::size_t first = list.size();
  std::vector<CString> fullPaths;
  ScanFolder(folder, prefix, CString(), list, fullPaths);
  DigestAll(list, first, fullPaths);
}

CString SafeListPath(const CString& listPath, const CString& topFolder) {
  CString relative;
  if (!MakeSafeRelativePath(listPath, relative) || relative.IsEmpty()) return CString();
  int slash = relative.Find(u'/');
  if (slash <= 0 || relative.Left(slash) != topFolder) return CString();
  // The students' folders are theirs: no update writes there.
  if (IsInStudentDataFolder(text::Utf8FromCString(relative.Mid(slash + 1)))) return CString();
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
