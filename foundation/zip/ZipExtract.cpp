/*
 * Unpacks ZIP archives in two passes. The first pass checks every entry's name and link flag. The
 * second pass creates folders and streams each file into a uniquely named temporary sibling, which
 * is renamed over the target only if writing and closing succeeded. Folder failures go to a
 * callback or the log; file failures are logged and either stop the run or are skipped.
 */
#include "foundation/zip/ZipExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "foundation/disk/CDiskObject.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextConversion.h"
#include "foundation/zip/ZipEntryPath.h"

namespace {

std::string Utf8(const CString& text) { return Utf8FromWString(text.Str()); }

CString JoinPath(const CString& folder, const CString& relative) {
  CString path = folder;
  // A separator is added only when missing, so "/opt/x" and "/opt/x/" both join "a/b" as
  // "/opt/x/a/b".
  if (!path.IsEmpty() && path[path.GetLength() - 1] != u'/') path += u'/';
  return path + relative;
}

// A name beside the target that no other writer uses.
std::string TemporaryNameFor(const std::string& target) {
  // The process id plus this counter keep names unique across processes and threads. The leading
  // dot hides the partial file: "/d/f.txt" becomes "/d/.f.txt.part-<pid>-<n>".
  static std::atomic<unsigned> counter{0};
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    // An interrupted write is retried. A write of zero bytes counts as a failure, so the loop
    // cannot spin forever.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Checks every entry before anything is written, so that a hostile package
// leaves no trace.
bool AllEntriesAcceptable(ZipReader& archive) {
  for (long long index = 0; index < archive.EntryCount(); ++index) {
    ZipEntryInfo entry;
    CString relative;
    // An unreadable entry also rejects the whole archive, but writes no log line.
    if (!archive.ReadEntry(index, entry)) return false;
    if (!MakeSafeRelativePath(entry.name, relative) || entry.isSymlink) {
      TheLogFile().WriteLine(CString(u"ZIP entry refused: ") + entry.name);
      return false;
    }
  }
  return true;
}

bool CreateFolderEntry(const CString& folder, const ZipFailureNotice& failure) {
  if (CDiskObject::DirectoryExists(folder) || CDiskObject().CreateDirectory(folder)) return true;
  CString message;
  message.Format(u"创建文件夹:%s 失败", folder);
  if (failure) {
    failure(message);
  } else {
    TheLogFile().WriteLine(message);
  }
  return false;
}

bool ExtractEntries(ZipReader& archive, const CString& targetFolder, const ZipExtractOptions& options) {
  const long long count = archive.EntryCount();
  for (long long index = 0; index < count; ++index) {
    ZipEntryInfo entry;
    CString relative;
    if (!archive.ReadEntry(index, entry) || !MakeSafeRelativePath(entry.name, relative)) return false;
    // A name made only of separators and dots produces nothing and does not call fileDone.
    if (relative.IsEmpty()) continue;
    if (entry.isFolder) {
      // Folder entries return before fileDone is called, so progress is reported only for files,
      // while the index still counts every entry.
      if (!CreateFolderEntry(JoinPath(targetFolder, relative), options.folderFailure)) return false;
      continue;
    }
    if (!WriteZipEntryFile(targetFolder, relative, archive, entry.isExecutable)) {
      TheLogFile().WriteLine(CString(u"ZIP entry not unpacked: ") + entry.name);
      if (!options.skipFailedFiles) return false;
    }
    if (options.fileDone) options.fileDone(index, count);
  }
  return true;
}

}  // namespace

bool ExtractZipArchive(ZipReader& archive, const CString& targetFolder, const ZipExtractOptions& options) {
  return AllEntriesAcceptable(archive) && ExtractEntries(archive, targetFolder, options);
}

bool WriteZipEntryFile(const CString& targetFolder, const CString& relativePath, ZipReader& archive, bool executable) {
  CString fullPath = JoinPath(targetFolder, relativePath);
  CString folder = fullPath.Left(fullPath.ReverseFind(u'/'));
  if (!folder.IsEmpty() && !CDiskObject::DirectoryExists(folder) && !CDiskObject().CreateDirectory(folder)) {
    return false;
  }
  std::string target = Utf8(fullPath);
  std::string temporary = TemporaryNameFor(target);
  // O_EXCL with O_NOFOLLOW makes open fail on an existing file or a link at that name, so the data
  // always goes into a new file. The mode is still reduced by the umask.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, executable ? 0777 : 0666);
  if (fd < 0) return false;
  bool ok = archive.ExtractCurrent([fd](const char* data, size_t size) { return WriteAll(fd, data, size); });
  // close runs whatever the extraction result, so the descriptor is never leaked, and a failed
  // close also fails the entry.
  ok = close(fd) == 0 && ok;
  // rename replaces the target in one step, so readers see either the old file or the complete new
  // one.
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool ExtractZipToFolder(CString zipPath, CString targetFolder, const ZipFailureNotice& folderFailure) {
  ZipReader archive;
  if (!archive.OpenFile(GetShortPath(zipPath))) return false;
  ZipExtractOptions options;
  options.folderFailure = folderFailure;
  return ExtractZipArchive(archive, targetFolder, options);
}

bool IsZipArchiveAcceptable(CString zipPath) {
  ZipReader archive;
  return archive.OpenFile(GetShortPath(zipPath)) && AllEntriesAcceptable(archive);
}

CString GetZipRootFolderName(CString zipPath) {
  ZipReader archive;
  ZipEntryInfo entry;
  CString relative;
  // Only the first entry is examined: an archive whose first entry is "pkg/a.txt" gives "pkg", and
  // one starting with "a.txt" gives "a.txt".
  if (!archive.OpenFile(zipPath) || archive.EntryCount() <= 0 || !archive.ReadEntry(0, entry)) return {};
  if (!MakeSafeRelativePath(entry.name, relative)) return {};
  int slash = relative.Find(u'/');
  return slash < 0 ? relative : relative.Left(slash);
}
