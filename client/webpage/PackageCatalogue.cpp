// The catalogue load of the package service: the record of the current work
// from the student's works, and the package's content for it.

#include "client/package/PackageResource.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageContent.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PackageService.h"
#include "client/webpage/PageJson.h"
#include "client/webpage/PageReplies.h"
#include "client/webpage/WorkProgress.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"

#include <string>

namespace {

// The work's ids and details from the works answer; `downloadUrl` becomes
// the package's download URL (empty when none is named).
void FillRecordFromWorks(WorkRecord& record, const Json::Value& works, CString& downloadUrl) {
  // Without an "examData" object the record keeps its earlier ids and `downloadUrl` stays as the
  // caller left it, so LoadCatalogue sees an empty URL.
  const Json::Value& examData = JsonMember(works, "examData");
  if (!examData.isObject()) return;
  record.cId = TextMemberOrEmpty(examData, "cId");
  record.versionId = TextMemberOrEmpty(examData, "versionId");
  record.packageId = TextMemberOrEmpty(examData, "packageId");
  record.parentVersionId = TextMemberOrEmpty(examData, "parentVersionId");
  record.contentId = TextMemberOrEmpty(examData, "contentId");
  std::string moduleId;
  MemberText(examData, "moduleId", moduleId);
  // Reset before parsing, so the previous work's moduleId is not carried over.
  record.moduleId = 0;
  LeadingDecimal32(moduleId, record.moduleId);  // beyond 32 bits: none
  ReadTextMember(examData, "resourceName", record.resourceName);
  ReadTextMember(examData, "resourceType", record.resourceType);
  ReadTextMember(examData, "checkedResource", record.checkedResource);
  double score = 0;
  // workScore changes only when MemberNumber succeeds, and it is narrowed from double to float.
  if (MemberNumber(examData, "workScore", score)) record.workScore = static_cast<float>(score);
  // classId and workId come from the top level of the works answer, not from examData.
  ReadTextMember(works, "classId", record.classId);
  ReadTextMember(works, "workId", record.workId);
  downloadUrl = TextMemberOrEmpty(examData, "downLoadUrl");
}

}  // namespace

bool PackageService::StartExamPackage(sWorkPackage& package, const WorkRecord& record, const CString& md5) {
  CString lowerUrl = record.packageUrl;
  lowerUrl.MakeLower();
  if (lowerUrl.Find(u"http://") < 0 && lowerUrl.Find(u"https://") < 0) {
    TheLogFile().WriteLine(u"无效的资源包地址Error:" + record.packageUrl);
    return false;
  }
  const CString name = PackageNameOfPackageUrl(record.packageUrl);
  if (name.IsEmpty()) {
    TheLogFile().WriteLine(u"无效的资源包地址Error:" + record.packageUrl);
    return false;
  }
  CString packageFile = PackageFileIn(ZUser::GetExamDataFolder(), name);
  // When the package is absent but its download file exists, the finished download is renamed into
  // place. A download file still present after the rename means it is still being written, so the
  // start is abandoned.
  if (!FileHasContent(packageFile)) {
    TheLogFile().WriteLine(u"开始考试了，资源包文件还不存在");
    const CString downloadFile = DownloadFileOf(packageFile);
    if (CDiskObject::FileExists(downloadFile)) {
      TheLogFile().WriteLine(u"开始考试了，资源包文件临时文件.temp存在，要改下名");
      RenameFinishedDownload(downloadFile, packageFile);
      if (CDiskObject::FileExists(downloadFile)) {
        TheLogFile().WriteLine(u".temp改名失败，还在下载中");
        return false;
      }
      TheLogFile().WriteLine(u".temp改名成功");
      packageFile = PackageFileIn(ZUser::GetExamDataFolder(), name);  // it may have taken a fresh name
    }
  }

  const CString baseFolder = TheUser().GetStudentDataFolder(record);
  package = sWorkPackage(record.cId, record.versionId);
  CString contentFolder;
  // An empty student data folder is reported to the page as a failure, in the same way as a failed
  // unpack.
  if (baseFolder.IsEmpty() || !LocateOrUnpack(package, packageFile, md5, baseFolder, contentFolder)) {
    TheLogFile().WriteLine(u"资源包解析失败--" + contentFolder);
    m_replies.ReportToCatalogue(0, u"失败啦");
    return false;
  }
  return true;
}

void PackageService::LoadCatalogue(WorkRecord& record, const Json::Value& works) {
  // The user's name, id text and brand go into the record before the works answer fills in the
  // work fields.
  const sUserDetail user = TheUser().GetUserDetail();
  record.realName = user.realName;
  record.userIdText = user.userIdText;
  record.brandId = user.brandId;

  CString downloadUrl;
  FillRecordFromWorks(record, works, downloadUrl);
  // With no download URL, 302 is reported and the page gets no reply.
  if (downloadUrl.IsEmpty()) {
    TheLogFile().WriteLine(u"getcatalogue资源包地址不存在");
    ZProxyProtocol::GetInstance()->UpdateIsDownload(kPackageMissing);
    TheLogFile().WriteLine(u"资源包地址strPackageUrl为空");
    return;
  }
  record.packageUrl = ZProxyProtocol::GetInstance()->GetPackageUrl(downloadUrl);
  TheLogFile().WriteLine(u"DownWorkPackageByProxy获取资源包1:下载地址：" + record.packageUrl);

  // The lock is held to the end of the function, covering the locate-or-unpack step that requires
  // it and the reads of the content after it.
  std::lock_guard lock(m_lock);
  sWorkPackage package(record.cId, record.versionId);
  if (!StartExamPackage(package, record, TextMemberOrEmpty(JsonMember(works, "examData"), "md5"))) {
    TheLogFile().WriteLine(u"DownWorkPackageByProxy 资源包没准备好");
    return;
  }
  // Ready is reported once the content is located; the work data is read only afterwards.
  ZProxyProtocol::GetInstance()->UpdateIsDownload(kPackageReady);
  TheUser().SetPackageReadyFlag(1);

  // The cached progress is loaded into the record from the student's data folder before the work
  // data is read.
  LoadProgressCache(record, TheUser().GetStudentDataFolder(record));
  record.workDataJson = ReadPackageResource(package);
  // ReadResourceJson is the fallback when ReadPackageResource yields nothing.
  if (record.workDataJson.IsEmpty()) record.workDataJson = ReadResourceJson(package);
  if (record.workDataJson.IsEmpty()) {
    TheLogFile().WriteLine(u"解析试卷信息失败");
    return;
  }
  m_replies.ReportToCatalogue(1, u"成功啦");
  TheLogFile().WriteLine(u"ProxyProtocol下载回调CallJSFunc:" + record.catalogueCallBack +
                         u"   ParamType=1   strParam=" + u"成功啦");
}
