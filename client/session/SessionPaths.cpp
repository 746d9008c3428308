#include "client/session/SessionPaths.h"

#include "foundation/util/ModulePath.h"

#include <algorithm>

CString GetHtmlFolder() { return GetModuleDir() + u"/Html"; }

CString GetExamDataFolder() { return GetModuleDir() + u"/examdata/"; }

CString GetAudioFolder() { return GetModuleDir() + u"/Audio/"; }

bool IsSafeNamePart(const CString& part) {
  return part.FindOneOf(u"\\/:") < 0 && part != u"..";
}

CString StudentDataFolder(const CString& userId, const CString& packageId,
                          const CString& versionId, const CString& parentVersionId) {
  for (const CString* part : {&userId, &packageId, &versionId, &parentVersionId}) {
    if (!IsSafeNamePart(*part)) return CString();
  }
  CString folder;
  folder.Format(u"%s/student/data/%s/%s/%s/%s", GetHtmlFolder(), userId, packageId, versionId,
                parentVersionId);
  return folder;
}

CString AnswerRecordingPath(const CString& workId, const CString& userId, const CString& uuid,
                            std::int64_t startTime) {
  for (const CString* part : {&workId, &userId, &uuid}) {
    if (!IsSafeNamePart(*part)) return CString();
  }
  CString path;
  path.Format(u"%s%s_%s_%s_%lld.wav", GetAudioFolder(), workId, userId, uuid,
              static_cast<long long>(startTime));
  return path;
}

CString UploadRecordPath(const CString& workId, const CString& userId, const CString& uuid,
                         const CString& versionId) {
  for (const CString* part : {&workId, &userId, &uuid, &versionId}) {
    if (!IsSafeNamePart(*part)) return CString();
  }
  CString path;
  path.Format(u"%s%s_%s_%s_%s.config", GetAudioFolder(), workId, userId, uuid, versionId);
  return path;
}

namespace {

// Index of the dot that starts the file name's extension, or -1.
int ExtensionDot(const CString& path) {
  const int separator = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  const int dot = path.ReverseFind(u'.');
  return dot > separator ? dot : -1;
}

}  // namespace

CString Mp3PathOf(const CString& audioFile) {
  const int dot = ExtensionDot(audioFile);
  return dot < 0 ? audioFile + u".mp3" : audioFile.Left(dot) + u".mp3";
}

CString ExtensionOf(const CString& path) {
  const int dot = ExtensionDot(path);
  return dot < 0 ? CString() : path.Mid(dot + 1);
}
