// The main window's start of the student's work: which work it is and its
// package, asked for off the window's thread.

#include "client/mainframe/PMainFrame.h"

#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/SessionLogin.h"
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
  return text::CStringFromUtf8(value);
}

// What the works answer tells the main window: the work's module id, and
// whether it names a package at all.
struct WorksAtStart {
  CString workId;
  CString moduleId;
};

// Worker thread: asks for the student's works and starts (or reports) the
// package they name.
WorksAtStart LoadWorksAndPackage(ZWebPage* page) {
  WorksAtStart found;
  CompletePendingLogin();
  Json::Value works;
  ZProxyProtocol::GetInstance()->GetUserWorks(works);
  if (!works.isObject()) return found;
  found.workId = MemberCString(works, "workId");
  if (!works.isMember("examData")) return found;
  const Json::Value& examData = works["examData"];
  if (!examData.isObject() || !examData.isMember("downLoadUrl")) return found;
  CString downloadUrl = MemberCString(examData, "downLoadUrl");
  CString versionId = MemberCString(examData, "versionId");
  CString cId = MemberCString(examData, "cId");
  found.moduleId = examData.isMember("moduleId") ? MemberCString(examData, "moduleId") : CString(u"15");
  CString packageFolder = ZUser::GetExamDataFolder();
  if (downloadUrl.IsEmpty()) return found;
  // The package's name comes from the invigilator machine: an unusable one
  // names no file here.
  CString packageName = PackageNameOfUrl(downloadUrl);
  CString md5 = MemberCString(examData, "md5");
  if (!packageName.IsEmpty() && CDiskObject::FileExists(PackageFileIn(packageFolder, packageName)) &&
      AcceptPackage(PackageFileIn(packageFolder, packageName), md5)) {
    ZProxyProtocol::GetInstance()->UpdateIsDownload(301);
  }
  page->DownloadPackage(downloadUrl, packageFolder, cId, versionId, md5);
  return found;
}

}  // namespace

void PMainFrame::LoadUserWorks() {
  // The works, their package's digest and the start of its download take
  // as long as the invigilator machine and the disk need: the window goes
  // on meanwhile (its close button answers), and the start continues once
  // they are done. In order with the page's requests, which follow.
  if (m_pWebPage == nullptr) {
    ContinueStart();
    return;
  }
  ZWebPage* page = m_pWebPage;
  page->RunInOrder([this, page]() -> BackgroundWork::Answer {
    const WorksAtStart works = LoadWorksAndPackage(page);
    return [this, works] {
      m_workId = works.workId;
      m_moduleId = works.moduleId;
      ContinueStart();
    };
  });
}
