#include "client/webpage/SubmitCacheFile.h"

#include "client/session/SessionPaths.h"
#include "client/webpage/PackageFiles.h"

CString SubmitCacheFilePath(const WorkRecord& record, const CString& sessionId) {
  for (const CString* part : {&record.workId, &record.userIdText, &sessionId}) {
    if (!IsSafeNamePart(*part)) return CString();
  }
  CString name;
  name.Format(u"%s_%s_%s_submit.config", record.workId, record.userIdText, sessionId);
  return JoinPath(GetAudioFolder(), name);
}
