/*
 * Turns package URLs from the invigilator machine into checked file names and paths in the exam
 * data folder. It also keeps one process-wide map from original paths to fresh names.
 * PackageFileIn and DownloadFileOf look up that map, so once UseFreshNameFor renames a path, every
 * later lookup gives the fresh name. ClearForNewFile and RemoveOrLeaveBehind fall back to a fresh
 * name when removal fails. PackageNameOfPackageUrl percent-decodes the last "filename=" value
 * before naming it.
 */
#include "client/webpage/PackageFiles.h"

#include "client/session/SessionPaths.h"
#include "client/webpage/FileInUse.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/util/FolderCopy.h"
#include "foundation/util/TimeAndIds.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <map>
#include <mutex>
#include <string>

CString PackageNameOfUrl(const CString& url) {
  int lastSeparator = -1;
  for (int i = 0; i < url.GetLength(); ++i) {
    if (url[i] == u'/' || url[i] == u'\\') lastSeparator = i;
  }
  const CString name = url.Mid(lastSeparator + 1);
  // IsSafeNamePart refuses control characters, the zero included.
  if (name.IsEmpty() || name == u"." || !IsSafeNamePart(name)) return CString();
  return name;
}

CString JoinPath(const CString& folder, const CString& name) {
  if (folder.IsEmpty() || name.IsEmpty()) return CString();
  CString joined = folder;
  while (!joined.IsEmpty() && joined[joined.GetLength() - 1] == u'/') joined.Delete(joined.GetLength() - 1);
  return joined + u"/" + name;
}

namespace {

// The fresh names of this run, by the names they stand for.
struct FreshNames {
  std::mutex lock;
  // One entry per original path, holding its latest fresh name; read and written only under
  // `lock`.
  std::map<CString, CString> byOriginal;
};

FreshNames& Fresh() {
  static FreshNames names;
  return names;
}

CString CurrentNameOf(const CString& path) {
  if (path.IsEmpty()) return path;
  FreshNames& fresh = Fresh();
  std::lock_guard<std::mutex> guard(fresh.lock);
  auto found = fresh.byOriginal.find(path);
  // A path never given a fresh name comes back unchanged.
  return found == fresh.byOriginal.end() ? path : found->second;
}

// A file (not a link) of ours that we may write.
bool IsWritableOwnFile(const std::string& path) {
  // lstat does not follow a link, so a link fails S_ISREG even when it points to a file of ours.
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
         access(path.c_str(), W_OK) == 0;
}

bool RemoveEntry(const CString& path) {
  file::FileStatus status;
  // An entry whose status cannot be read counts as already gone.
  if (!file::GetLinkStatus(text::Utf8FromCString(path), status)) return true;  // nothing there
  if (status.kind == file::EntryKind::Directory) CDiskObject().EmptyDirectory(path);
  else file::RemoveFile(text::Utf8FromCString(path));
  // Success is judged by the entry being absent afterwards, not by what the removal calls
  // returned.
  return !file::GetLinkStatus(text::Utf8FromCString(path), status);
}

}  // namespace

CString PackageFileIn(const CString& folder, const CString& name) { return CurrentNameOf(JoinPath(folder, name)); }

CString DownloadFileOf(const CString& packageFile) {
  return packageFile.IsEmpty() ? CString() : CurrentNameOf(packageFile + u".temp");
}

CString UseFreshNameFor(const CString& path) {
  FreshNames& fresh = Fresh();
  std::lock_guard<std::mutex> guard(fresh.lock);
  // Keyed by the name the callers know, whatever fresh name it had before.
  CString original = path;
  // The path may itself be a fresh name. With "p.temp" mapped to "p.temp.G1", a call for
  // "p.temp.G1" stores "p.temp.G2" under the key "p.temp".
  for (const auto& [known, current] : fresh.byOriginal) {
    if (current == path) original = known;
  }
  const CString name = original + u"." + CreateGuidText();
  fresh.byOriginal[original] = name;
  return name;
}

CString ClearForNewFile(const CString& path) {
  // Short-circuit order: an empty path passes through, and a writable own file is kept rather than
  // removed.
  if (path.IsEmpty() || IsWritableOwnFile(text::Utf8FromCString(path)) || RemoveEntry(path)) return path;
  return UseFreshNameFor(path);
}

void RemoveOrLeaveBehind(const CString& path) {
  if (!path.IsEmpty() && !RemoveEntry(path)) UseFreshNameFor(path);
}

bool FileHasContent(const CString& path) {
  file::FileStatus status;
  return file::GetStatus(text::Utf8FromCString(path), status) && status.kind == file::EntryKind::File &&
         status.size > 0;
}

bool RenameFinishedDownload(const CString& downloadFile, const CString& packageFile) {
  if (IsFileOpenByAnyProcess(downloadFile)) return false;
  // The cleared path may be a fresh name, which PackageFileIn then gives for the package.
  return ReplaceFile(downloadFile, ClearForNewFile(packageFile));
}

namespace {

int HexDigit(char16_t ch) {
  if (ch >= u'0' && ch <= u'9') return ch - u'0';
  if (ch >= u'A' && ch <= u'F') return ch - u'A' + 10;
  if (ch >= u'a' && ch <= u'f') return ch - u'a' + 10;
  return -1;
}

// "%XX" sequences become their bytes; the bytes are read as UTF-8.
CString PercentDecode(const CString& encoded) {
  std::string bytes;
  for (int i = 0; i < encoded.GetLength(); ++i) {
    const char16_t ch = encoded[i];
    // Needs two hex digits after '%'; otherwise '%' is copied as it is.
    if (ch == u'%' && i + 2 < encoded.GetLength() && HexDigit(encoded[i + 1]) >= 0 && HexDigit(encoded[i + 2]) >= 0) {
      // "%2F" gives 2*16+15 = 47, a '/', so PackageNameOfUrl later takes only the part after it.
      bytes += static_cast<char>(HexDigit(encoded[i + 1]) * 16 + HexDigit(encoded[i + 2]));
      i += 2;
    } else {
      bytes += text::Utf8FromUtf16(std::u16string(1, ch));
    }
  }
  return text::CStringFromUtf8(bytes);
}

}  // namespace

CString PackageNameOfPackageUrl(const CString& packageUrl) {
  static const char16_t kQueryName[] = u"filename=";
  int found = -1;
  // The loop keeps the last occurrence.
  for (int at = packageUrl.Find(kQueryName); at >= 0; at = packageUrl.Find(kQueryName, at + 1)) found = at;
  if (found < 0) return PackageNameOfUrl(packageUrl);
  // std::size counts the terminating zero, so subtracting 1 skips exactly the nine characters of
  // "filename=".
  return PackageNameOfUrl(PercentDecode(packageUrl.Mid(found + static_cast<int>(std::size(kQueryName)) - 1)));
}
