// The main window's start of the student's work: which work it is and its
// package.

#include "client/mainframe/PMainFrame.h"

#include "client/executor/ZExecutor.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageAcceptance.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/disk/CDiskObject.h"
#include "platform/text/TextCodec.h"

namespace {

CString MemberCString(const Json::Value& object, const char* key) {
  std::string value;
  if (!MemberText(object, key, value)) return CString();
  return CString(text::Utf16FromUtf8(value));
}

void ReportDownloaded(CString& result) { result = ZProxyProtocol::GetInstance()->UpdateIsDownload(301); }

}  // namespace

void PMainFrame::LoadUserWorks() {
  Json::Value works;
  ZProxyProtocol::GetInstance()->GetUserWorks(works);
  if (!works.isObject()) return;
  m_workId = MemberCString(works, "workId");
  if (!works.isMember("examData")) return;
  const Json::Value& examData = works["examData"];
  if (!examData.isObject() || !examData.isMember("downLoadUrl")) return;
  CString downloadUrl = MemberCString(examData, "downLoadUrl");
  CString versionId = MemberCString(examData, "versionId");
  CString cId = MemberCString(examData, "cId");
  m_moduleId = examData.isMember("moduleId") ? MemberCString(examData, "moduleId") : CString(u"15");
  CString packageFolder = ZUser::GetExamDataFolder();
  if (downloadUrl.IsEmpty()) return;
  // The package's name comes from the invigilator machine: an unusable one
  // names no file here.
  CString packageName = PackageNameOfUrl(downloadUrl);
  CString md5 = MemberCString(examData, "md5");
  if (!packageName.IsEmpty() && CDiskObject::FileExists(PackageFileIn(packageFolder, packageName)) &&
      AcceptPackage(PackageFileIn(packageFolder, packageName), md5)) {
    CString result;
    ZExecutor<CString&> task;
    task.Run(+[](CString& out) { ReportDownloaded(out); }, result);
    task.Wait();
  }
  if (m_pWebPage != nullptr) m_pWebPage->DownloadPackage(downloadUrl, packageFolder, cId, versionId, md5);
}
