/*
 * Builds the client's folder and answer-file paths on top of the student's own data folders. Every
 * path function returns empty when its folder cannot be had or any name part fails IsSafeNamePart,
 * so callers test for an empty result instead of an error. The Audio and examdata getters end with
 * "/", so the answer file names are appended to them directly. Mp3PathOf and ExtensionOf share
 * ExtensionDot, so both read the extension the same way.
 */
#include "client/session/SessionPaths.h"

#include "client/session/StudentFolders.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

CString GetHtmlFolder() { return GetModuleDir() + u"/Html"; }

namespace {

// An unavailable folder stays empty instead of becoming "/", which would turn every name appended
// to it into a path at the root.
CString WithSlash(const CString& folder) { return folder.IsEmpty() ? CString() : folder + u"/"; }

}  // namespace

CString GetExamDataFolder() { return WithSlash(OwnDataFolder(DataFolder::ExamData)); }

CString GetAudioFolder() { return WithSlash(OwnDataFolder(DataFolder::Audio)); }

CString DeviceTestRecordingPath() { return OwnDataFile(DataFolder::Audio, u"my.wav"); }

bool IsSafeNamePart(const CString& part) {
  for (int i = 0; i < part.GetLength(); ++i) {
    // A zero would cut the name where the file system meets it, so that two
    // ids would name one file; no id holds control characters.
    if (part[i] < u' ' || part[i] == u'\x7f') return false;
  }
  // Separators of both kinds are refused; only ".." itself is, so a name such as "a..b" passes,
  // since it cannot climb out of the folder.
  return part.FindOneOf(u"\\/:") < 0 && part != u"..";
}

CString StudentDataFolder(const CString& userId, const CString& packageId, const CString& versionId,
                          const CString& parentVersionId) {
  for (const CString* part : {&userId, &packageId, &versionId, &parentVersionId}) {
    if (!IsSafeNamePart(*part)) return CString();
  }
  // This folder has no trailing "/", so the format supplies each separator.
  const CString own = OwnDataFolder(DataFolder::StudentData);
  if (own.IsEmpty()) return CString();
  CString folder;
  folder.Format(u"%s/%s/%s/%s/%s", own, userId, packageId, versionId, parentVersionId);
  return folder;
}

CString AnswerRecordingPath(const CString& workId, const CString& userId, const CString& uuid, std::int64_t startTime) {
  for (const CString* part : {&workId, &userId, &uuid}) {
    if (!IsSafeNamePart(*part)) return CString();
  }
  const CString folder = GetAudioFolder();
  if (folder.IsEmpty()) return CString();
  CString path;
  // startTime is cast to match %lld whatever type int64_t is; work "w1", user "7", uuid "ab" and
  // time 100 give "<Audio>/w1_7_ab_100.wav".
  path.Format(u"%s%s_%s_%s_%lld.wav", folder, workId, userId, uuid, static_cast<long long>(startTime));
  return path;
}

CString UploadRecordPath(const CString& workId, const CString& userId, const CString& uuid, const CString& versionId) {
  for (const CString* part : {&workId, &userId, &uuid, &versionId}) {
    if (!IsSafeNamePart(*part)) return CString();
  }
  const CString folder = GetAudioFolder();
  if (folder.IsEmpty()) return CString();
  CString path;
  path.Format(u"%s%s_%s_%s_%s.config", folder, workId, userId, uuid, versionId);
  return path;
}

CString AnswerRecordPath(const CString& workId, const CString& userId, const sAnswerAudio& answer) {
  CString uuid = answer.UUID;
  // With blanks removed, UUIDs that differ only by spaces name one record.
  uuid.Remove(u' ');
  return UploadRecordPath(workId, userId, uuid, answer.versionId);
}

bool IsOwnAudioFile(const CString& audioFolder, const CString& path) {
  if (!IsDirectlyInFolder(audioFolder, path)) return false;
  struct stat st {};
  // lstat does not follow links, so a link is not a regular file and is rejected; a missing name
  // counts as the student's, while any other lstat failure rejects it.
  if (lstat(text::Utf8FromCString(path).c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

namespace {

// Index of the dot that starts the file name's extension, or -1.
int ExtensionDot(const CString& path) {
  // For "a.b/c" the separator is at 3 and the dot at 1, so the result is -1 and the name has no
  // extension.
  const int separator = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  const int dot = path.ReverseFind(u'.');
  return dot > separator ? dot : -1;
}

}  // namespace

CString Mp3PathOf(const CString& audioFile) {
  const int dot = ExtensionDot(audioFile);
  // "x/rec.wav" gives "x/rec.mp3"; "x/rec" gives "x/rec.mp3".
  return dot < 0 ? audioFile + u".mp3" : audioFile.Left(dot) + u".mp3";
}

CString ExtensionOf(const CString& path) {
  const int dot = ExtensionDot(path);
  // "name." yields an empty extension, the same as none.
  return dot < 0 ? CString() : path.Mid(dot + 1);
}
