/*
 * Keeps one cache file per work, student and session in the Audio folder. ReadCache decodes the
 * ANSI bytes that RememberAcceptedSubmission writes. IsSubmissionAccepted scans the folder and
 * trusts a file only when its own members name the work and student.
 */
#include "client/webpage/SubmitCacheFile.h"

#include "client/record/JsonValueText.h"
#include "client/session/SessionPaths.h"
#include "client/webpage/PackageFiles.h"
#include "foundation/json/Json.h"
#include "foundation/util/WholeFile.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kAccepted[] = "accepted";
constexpr char kWorkId[] = "workId";
constexpr char kUserId[] = "userId";
constexpr char kCacheSuffix[] = "_submit.config";
// Owner read and write only.
constexpr unsigned kStudentOnly = 0600;

// The cache files are written in the ANSI code page.
bool ReadCache(const CString& path, Json::Value& cache) {
  FileBuffer bytes;
  // An empty file counts as unreadable, the same as one that is missing or not a JSON object.
  if (!ReadWholeFile(path, bytes) || bytes.Size() == 0) return false;
  return JsonParse(text::Utf8FromUtf16(text::Utf16FromAnsi(std::string_view(bytes.Data(), bytes.Size()))), cache) &&
         cache.isObject();
}

}  // namespace

CString SubmitCacheFilePath(const WorkRecord& record, const CString& sessionId) {
  // A part that is not a plain name part gives an empty path, which callers treat as a failure.
  for (const CString* part : {&record.workId, &record.userIdText, &sessionId}) {
    if (!IsSafeNamePart(*part)) return CString();
  }
  CString name;
  name.Format(u"%s_%s_%s_submit.config", record.workId, record.userIdText, sessionId);
  return JoinPath(GetAudioFolder(), name);
}

bool RememberAcceptedSubmission(const WorkRecord& record, const CString& sessionId, const CString& body) {
  const CString path = SubmitCacheFilePath(record, sessionId);
  if (path.IsEmpty()) return false;
  Json::Value cache;
  // The page's copy is kept and only marked when it can be read; otherwise the sent body stands in
  // as its "json" member.
  if (!ReadCache(path, cache)) {
    cache = Json::Value(Json::objectValue);
    cache["json"] = text::Utf8FromCString(body);
  }
  cache[kAccepted] = true;
  cache[kWorkId] = text::Utf8FromCString(record.workId);
  cache[kUserId] = text::Utf8FromCString(record.userIdText);
  // Written as the page's copy is.
  const std::string ansi = text::AnsiFromUtf16(text::Utf16FromUtf8(JsonWriteStyled(cache)));
  return file::WriteFileAtomically(text::Utf8FromCString(path), ansi, kStudentOnly).Ok();
}

bool IsSubmissionAccepted(const CString& workId, const CString& userId) {
  const CString folder = GetAudioFolder();
  if (workId.IsEmpty() || userId.IsEmpty() || folder.IsEmpty()) return false;
  // The name only narrows the search (ids may hold "_"): the file itself
  // says whose work it is.
  const std::string prefix = text::Utf8FromCString(workId + u"_" + userId + u"_");
  std::vector<file::DirEntry> entries;
  if (!file::ListDirectory(text::Utf8FromCString(folder), entries)) return false;
  for (const file::DirEntry& entry : entries) {
    if (entry.kind != file::EntryKind::File || !entry.name.starts_with(prefix) || !entry.name.ends_with(kCacheSuffix)) {
      continue;
    }
    Json::Value cache;
    std::string work;
    std::string user;
    // An unreadable file, a non-boolean or false "accepted", or ids that differ in any way skip
    // the file, and the scan goes on.
    if (ReadCache(JoinPath(folder, text::CStringFromUtf8(entry.name)), cache) &&
        JsonMember(cache, kAccepted).isBool() && cache[kAccepted].asBool() && MemberText(cache, kWorkId, work) &&
        MemberText(cache, kUserId, user) && work == text::Utf8FromCString(workId) &&
        user == text::Utf8FromCString(userId)) {
      return true;
    }
  }
  return false;
}
