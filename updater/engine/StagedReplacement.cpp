/*
 * Stages each updated file beside its target, checks its digest, sets its mode, flushes it and
 * records its path below the installation folder. Commit writes those paths as a journal, renames
 * each staged file over its target with the named client last, and removes the journal only when
 * every rename succeeded; CompletePendingReplacement repeats the renames from a leftover journal.
 * All folder access starts from the installation folder opened in the constructor.
 */
#include "updater/engine/StagedReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "foundation/md5/Md5.h"
#include "platform/file/FolderBeneath.h"
#include "platform/text/TextCodec.h"
#include "updater/download/CRangeDownloader.h"
#include "updater/engine/InstalledFileMode.h"
#include "updater/engine/LocalFileScan.h"

namespace {

// A target "a/client" is staged as "a/clienttemp" in the same folder, so the final rename never
// crosses folders.
constexpr char kStagedSuffix[] = "temp";
constexpr unsigned kFolderMode = 0755;
constexpr char kJournalDraftName[] = ".update-pending.new";

CString LastPartOf(const CString& path) { return path.Mid(path.ReverseFind(u'/') + 1); }

// The part of a file-list path below the installation folder ("a/b" of
// "student/a/b"), or empty when the path is refused.
std::string BelowInstallFolder(const CString& listPath, const CString& installFolder) {
  // With installFolder "/opt/student" and listPath "student/a/b", the check yields "student/a/b"
  // and this returns "a/b".
  CString checked = SafeListPath(listPath, LastPartOf(installFolder));
  if (checked.IsEmpty()) return std::string();
  return text::Utf8FromCString(checked.Mid(checked.Find(u'/') + 1));
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

file::Status OpenInstallFolder(const CString& installFolder, file::FileDescriptor& install) {
  file::FileDescriptor opened(open(text::Utf8FromCString(installFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.Valid()) return file::Status::FromErrno();
  install = std::move(opened);
  return {};
}

// Renames the staged file of `path` over its target and flushes the folder.
// A staged file that is gone was put in place before.
bool PutInPlace(int install, const std::string& path) {
  std::string folderPath, name;
  SplitPath(path, folderPath, name);
  file::FileDescriptor folder;
  if (!file::OpenFolderBeneath(install, folderPath, false, kFolderMode, folder)) return false;
  std::string staged = name + kStagedSuffix;
  // ENOENT counts as done: a staged file already renamed by an earlier, interrupted Replace is no
  // longer there.
  if (renameat(folder.Get(), staged.c_str(), folder.Get(), name.c_str()) != 0) return errno == ENOENT;
  return file::Flush(folder.Get()).Ok();
}

bool WriteJournal(int install, const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += path + "\n";
  // A draft left by a killed run is removed first, since O_EXCL would refuse to open over it.
  unlinkat(install, kJournalDraftName, 0);
  file::FileDescriptor draft(
      openat(install, kJournalDraftName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!draft.Valid()) return false;
  bool written = file::WriteAll(draft.Get(), text) && file::Flush(draft.Get()) && draft.Close();
  // The journal appears under its real name only by this rename, so a reader never sees a partial
  // list.
  if (!written || renameat(install, kJournalDraftName, install, kReplacementJournalName) != 0) {
    unlinkat(install, kJournalDraftName, 0);
    return false;
  }
  return file::Flush(install).Ok();
}

bool RemoveJournal(int install) {
  if (unlinkat(install, kReplacementJournalName, 0) != 0 && errno != ENOENT) return false;
  return file::Flush(install).Ok();
}

// Puts the journal's files in place and removes it once all are there.
bool Replace(int install, const std::vector<std::string>& paths) {
  bool all = true;
  // The call comes before && all so that a failed file does not stop the remaining renames.
  for (const std::string& path : paths) all = PutInPlace(install, path) && all;
  return all && RemoveJournal(install);
}

}  // namespace

StagedReplacement::StagedReplacement(const CString& installFolder) : m_installFolder(installFolder) {
  // A failure is not reported here; an invalid m_install makes Stage return kUnsafeTarget and
  // Commit return false.
  OpenInstallFolder(installFolder, m_install);
}

int StagedReplacement::Stage(const CString& url, const CString& md5, INT64 size, const CString& listPath) {
  std::string path = BelowInstallFolder(listPath, m_installFolder);
  if (path.empty() || !m_install.Valid()) return kUnsafeTarget;
  std::string folderPath, name;
  SplitPath(path, folderPath, name);
  file::FileDescriptor folder;
  if (!file::OpenFolderBeneath(m_install.Get(), folderPath, true, kFolderMode, folder)) return kUnsafeTarget;
  std::string staged = name + kStagedSuffix;
  CRangeDownloader downloader;
  downloader.SetListedSize(size);
  int result = downloader.DownloadInto(url, folder.Get(), text::CStringFromUtf8(staged));
  if (result != CRangeDownloader::kComplete) {
    unlinkat(folder.Get(), staged.c_str(), 0);
    return result;
  }
  file::FileDescriptor content(openat(folder.Get(), staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  // The digest is read from the staged file itself, through a descriptor opened without following
  // a link, and compared ignoring case.
  bool ok = content.Valid() && text::CStringFromUtf8(Md5HexOfOpenFile(content.Get())).CompareNoCase(md5) == 0;
  if (!ok) {
    unlinkat(folder.Get(), staged.c_str(), 0);
    return kDigestMismatch;
  }
  unsigned mode = ModeForUpdatedFile(folder.Get(), name.c_str(), content.Get());
  // The mode and the content reach the disk before the path is recorded, so a journal never names
  // an unflushed file.
  if (fchmod(content.Get(), mode) != 0 || !file::Flush(content.Get())) {
    unlinkat(folder.Get(), staged.c_str(), 0);
    return CRangeDownloader::kTransferError;
  }
  m_staged.push_back(path);
  return 0;
}

bool StagedReplacement::Commit(const CString& lastListPath) {
  if (m_staged.empty()) return true;
  if (!m_install.Valid()) return false;
  // The exam client goes last.
  std::string last = BelowInstallFolder(lastListPath, m_installFolder);
  // [client, a, b] with last "client" becomes [a, b, client]; the others keep their order.
  std::stable_partition(m_staged.begin(), m_staged.end(), [&last](const std::string& path) { return path != last; });
  if (!WriteJournal(m_install.Get(), m_staged)) {
    Discard();
    return false;
  }
  bool done = Replace(m_install.Get(), m_staged);
  // Cleared even after a failed rename: the journal left on disk, not this list, drives the retry.
  m_staged.clear();
  return done;
}

void StagedReplacement::Discard() {
  for (const std::string& path : m_staged) {
    std::string folderPath, name;
    SplitPath(path, folderPath, name);
    file::FileDescriptor folder;
    if (file::OpenFolderBeneath(m_install.Get(), folderPath, false, kFolderMode, folder)) {
      unlinkat(folder.Get(), (name + kStagedSuffix).c_str(), 0);
    }
  }
  m_staged.clear();
}

bool CompletePendingReplacement(const CString& installFolder) {
  file::FileDescriptor install;
  if (!OpenInstallFolder(installFolder, install)) return false;
  file::FileDescriptor journal(openat(install.Get(), kReplacementJournalName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!journal.Valid()) return errno == ENOENT;
  std::string text;
  if (!file::ReadToEnd(journal.Get(), text)) return false;
  std::vector<std::string> paths;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Each line is prefixed with the folder's own name so it passes the same check as a list path:
    // "a/b" becomes "student/a/b" and then "a/b" again; refused lines are dropped.
    CString listPath = LastPartOf(installFolder) + u"/" + text::CStringFromUtf8(text.substr(start, end - start));
    std::string path = BelowInstallFolder(listPath, installFolder);
    if (!path.empty()) paths.push_back(path);
    start = end + 1;
  }
  return Replace(install.Get(), paths);
}
