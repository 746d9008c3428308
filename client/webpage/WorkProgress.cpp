/*
 * Keeps a student's answering progress in <userId>-progresscache.js in the student folder. The six
 * pairs in kProgressFields tie JSON members to WorkRecord fields through member pointers, so
 * reading and writing use one list. LoadProgressCache resets part of the record before it reads,
 * and WriteProgressCache replaces the file whole.
 */
#include "client/webpage/WorkProgress.h"

#include "client/session/SessionPaths.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PageJson.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/disk/PathParts.h"
#include "foundation/json/Json.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/WholeFile.h"
#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"

#include <utility>

namespace {

// The progress members and the record fields they fill, in record order.
std::pair<const char*, CString WorkRecord::*> const kProgressFields[] = {
    {"startIndex", &WorkRecord::startIndex},
    {"currentIndex", &WorkRecord::currentIndex},
    {"currentSmallIndex", &WorkRecord::currentSmallIndex},
    {"answerJson", &WorkRecord::answerJson},
    {"answerTime", &WorkRecord::answerTime},
    {"UUID", &WorkRecord::UUID}};

}  // namespace

CString ProgressCacheFilePath(const CString& studentFolder, const CString& userIdText) {
  // An empty folder or an empty or unsafe id gives an empty path, which both loading and writing
  // skip.
  if (studentFolder.IsEmpty() || userIdText.IsEmpty() || !IsSafeNamePart(userIdText)) return CString();
  return JoinPath(studentFolder, userIdText + u"-progresscache.js");
}

void ReadProgressFields(const Json::Value& progress, WorkRecord& record) {
  // A member that is missing or cannot be read as text leaves its field as it was.
  for (const auto& [key, field] : kProgressFields) ReadTextMember(progress, key, record.*field);
}

void LoadProgressCache(WorkRecord& record, const CString& studentFolder) {
  record.workDataDir = studentFolder;
  // Each occurrence of the module folder becomes "../.."; with a module folder of /m, /m/data/s
  // becomes ../../data/s.
  record.workDataDir.Replace(GetModuleDir(), u"../..");
  record.startIndex.Empty();
  record.currentIndex.Empty();
  record.currentSmallIndex.Empty();
  // The answer starts as an empty object rather than empty text; answerTime and UUID are not reset
  // and keep their earlier values when no cache is read.
  record.answerJson = u"{}";
  const CString path = ProgressCacheFilePath(studentFolder, record.userIdText);
  Json::Value progress;
  if (path.IsEmpty() || !ReadJsonFile(path, progress)) return;
  ReadProgressFields(progress, record);
}

void WriteProgressCache(const WorkRecord& record, const CString& path) {
  if (path.IsEmpty()) return;
  Json::Value progress(Json::objectValue);
  for (const auto& [key, field] : kProgressFields) progress[key] = text::Utf8FromCString(record.*field);
  CDiskObject disk;
  // The folder is created first so that the write has somewhere to go.
  disk.CreateDirectory(GetFolderPart(path));
  file::WriteFileAtomically(text::Utf8FromCString(path), JsonWriteStyled(progress));
}
