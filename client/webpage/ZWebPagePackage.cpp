// Work packages: the download with Wget, the renaming of a finished
// download, the unpacking and content check, and the catalogue load that
// fills the record of the current work.

#include "client/executor/ZExecutor.h"
#include "client/package/PackageResource.h"
#include "client/proxy/ProxyReply.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/SessionPaths.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageAcceptance.h"
#include "client/webpage/PackageDigest.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PackageRetry.h"
#include "client/webpage/PackageUnpack.h"
#include "client/webpage/PageJson.h"
#include "client/webpage/WorkProgress.h"
#include "client/webpage/WgetLauncher.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/WholeFile.h"
#include "foundation/zip/ZipExtract.h"
#include "platform/text/TextCodec.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// "isDownload" states reported to the invigilator machine.
constexpr int kPackageReady = 301;
constexpr int kPackageMissing = 302;

// Finds the package content in the folder named like the archive's top
// folder under `baseFolder`. The package must be accepted (PackageAcceptance.h)
// and the content unpacked from this very archive (PackageUnpack.h);
// otherwise the archive is unpacked there afresh first, once its pause after
// a failure is over (PackageRetry.h) and once the disk has room for it.
bool LocateOrUnpack(sWorkPackage& package, const CString& packageFile, const CString& md5, const CString& baseFolder,
                    CString& contentFolder) {
  PackageRetry& retry = ThePackageRetry();
  const CString root = GetZipRootFolderName(packageFile);
  contentFolder = JoinPath(baseFolder, root);
  if (contentFolder.IsEmpty() || !AcceptPackage(packageFile, md5)) return false;
  const std::string digest = PackageMd5Hex(packageFile);
  if (IsUnpackedFrom(baseFolder, root, digest) && package.Locate(contentFolder)) {
    retry.Succeeded();
    return true;
  }
  const PackageRetry::Clock::time_point now = PackageRetry::Clock::now();
  if (!retry.MayTry(now)) return false;
  if (!PackageFitsOnDisk(packageFile, baseFolder)) {
    TheLogFile().WriteLine(u"磁盘空间不足，资源包不解压:" + packageFile);
    retry.Failed(PackageFault::NoRoom, now);
    return false;
  }
  if (!UnpackVerifiedPackage(packageFile, digest, baseFolder) || !package.Locate(contentFolder)) {
    retry.Failed(PackageFault::UnpackFailed, now);
    return false;
  }
  retry.Succeeded();
  return true;
}

std::uint64_t FileSizeOf(const CString& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(text::Utf8FromCString(path), error);
  return error ? 0 : size;
}

}  // namespace

std::mutex& ZWebPage::PackageLock() {
  static std::mutex lock;
  return lock;
}

void ZWebPage::DownloadPackage(const CString& url, const CString& folder, const CString&, const CString&,
                               const CString& md5) {
  std::lock_guard lock(PackageLock());
  const CString name = PackageNameOfUrl(url);
  if (name.IsEmpty()) {
    TheLogFile().WriteLine(u"无效的资源包名:" + url);
    return;
  }
  const CString packageUrl = ZProxyProtocol::GetInstance()->GetPackageUrl(url);
  const CString packageFile = PackageFileIn(folder, name);
  CString downloadFile = DownloadFileOf(packageFile);

  PackageRetry& retry = ThePackageRetry();
  retry.Name(url, md5);
  const PackageRetry::Clock::time_point now = PackageRetry::Clock::now();
  // A present package counts only once it is accepted; a refused one is
  // gone now and is downloaded again after its pause.
  if (FileHasContent(packageFile) && AcceptPackage(packageFile, md5)) {
    if (TheUser().GetPackageReadyFlag() == 0) {
      ZProxyProtocol::GetInstance()->UpdateIsDownload(kPackageReady);
      TheUser().SetPackageReadyFlag(1);
    }
    return;
  }
  // One Wget per package: a download that runs is not joined by another
  // one writing the same file; one that stalls is ended and its part thrown
  // away. A download that an earlier run left running is not waited for:
  // this run downloads under a fresh name.
  switch (WgetDownloadFor(downloadFile)) {
    case WgetDownload::ThisRun:
      if (retry.Stalled(FileSizeOf(downloadFile), now)) {
        TheLogFile().WriteLine(u"资源包下载停滞，结束下载:" + downloadFile);
        EndWgetsFor(downloadFile);
        RemoveOrLeaveBehind(downloadFile);
        retry.Failed(PackageFault::DownloadFailed, now);
        return;
      }
      TheLogFile().WriteLine(u"ZExecutor-GetExam资源包仍在下载中:" + downloadFile);
      return;
    case WgetDownload::EarlierRun:
      TheLogFile().WriteLine(u"ZExecutor-GetExam上次运行的下载仍在进行，另行下载:" + downloadFile);
      downloadFile = UseFreshNameFor(downloadFile);
      break;
    case WgetDownload::None:
      if (FileHasContent(downloadFile)) {
        retry.DownloadGone();
        RenameFinishedDownload(downloadFile, packageFile);
        TheLogFile().WriteLine(u"ZExecutor-GetExam调用资源包改名:");
        return;
      }
      break;
  }
  // A download this run started that ended without a file failed (a folder
  // that cannot be written, a server that refused it).
  if (retry.DownloadGone()) retry.Failed(PackageFault::DownloadFailed, now);
  if (!retry.MayTry(now)) {
    TheLogFile().WriteLine(u"资源包暂不重新下载:" + retry.Notice());
    return;
  }
  downloadFile = ClearForNewFile(downloadFile);
  TheLogFile().WriteLine(u"ZExecutor-GetExam调用获取资源包开始下载:" + packageUrl);
  unsigned long result = 0;
  ZExecutor<CString, CString, unsigned long&, int> task;
  task.Run(&RunWget, packageUrl, downloadFile, result, 0);
  task.Wait();
  retry.DownloadStarted(now);
  TheLogFile().WriteLine(u"ZExecutor-GetExam调用获取资源包下载结束。");
}

bool ZWebPage::CheckContent(const CString& downloadUrl, const CString& cId, const CString& packageId,
                            const CString& versionId, const CString& parentVersionId, const CString& md5) {
  const CString name = PackageNameOfUrl(downloadUrl);
  const CString baseFolder = TheUser().GetStudentDataFolder(packageId, versionId, parentVersionId);
  if (name.IsEmpty() || baseFolder.IsEmpty()) return false;
  const CString packageFile = PackageFileIn(ZUser::GetExamDataFolder(), name);
  sWorkPackage package(cId, versionId);
  CString contentFolder;
  if (LocateOrUnpack(package, packageFile, md5, baseFolder, contentFolder)) return true;

  // Wget writes beside the package file; a finished download becomes the
  // package, to be unpacked by the next check.
  const CString downloadFile = DownloadFileOf(packageFile);
  if (CDiskObject::FileExists(downloadFile)) {
    TheLogFile().WriteLine(u"CheckContent,temp文件存在，执行资源包改名:");
    RenameFinishedDownload(downloadFile, packageFile);
  }
  TheLogFile().WriteLine(u"CheckContent检测，资源包还没准备好:");
  return false;
}

bool ZWebPage::StartExamPackage(sWorkPackage& package, WorkRecord& record, ZWebPage* page, const CString& md5) {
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
  if (baseFolder.IsEmpty() || !LocateOrUnpack(package, packageFile, md5, baseFolder, contentFolder)) {
    TheLogFile().WriteLine(u"资源包解析失败--" + contentFolder);
    page->ReportToCatalogue(0, u"失败啦");
    return false;
  }
  return true;
}

void ZWebPage::FillRecordFromWorks(WorkRecord& record, const Json::Value& works, CString& downloadUrl) {
  const Json::Value& examData = JsonMember(works, "examData");
  if (!examData.isObject()) return;
  record.cId = TextMemberOrEmpty(examData, "cId");
  record.versionId = TextMemberOrEmpty(examData, "versionId");
  record.packageId = TextMemberOrEmpty(examData, "packageId");
  record.parentVersionId = TextMemberOrEmpty(examData, "parentVersionId");
  record.contentId = TextMemberOrEmpty(examData, "contentId");
  std::string moduleId;
  MemberText(examData, "moduleId", moduleId);
  record.moduleId = 0;
  LeadingDecimal32(moduleId, record.moduleId);  // beyond 32 bits: none
  ReadTextMember(examData, "resourceName", record.resourceName);
  ReadTextMember(examData, "resourceType", record.resourceType);
  ReadTextMember(examData, "checkedResource", record.checkedResource);
  double score = 0;
  if (MemberNumber(examData, "workScore", score)) record.workScore = static_cast<float>(score);
  ReadTextMember(works, "classId", record.classId);
  ReadTextMember(works, "workId", record.workId);
  downloadUrl = TextMemberOrEmpty(examData, "downLoadUrl");
}

void ZWebPage::LoadProgressCache(WorkRecord& record, const CString& studentFolder) {
  record.workDataDir = studentFolder;
  record.workDataDir.Replace(GetModuleDir(), u"../..");
  record.startIndex.Empty();
  record.currentIndex.Empty();
  record.currentSmallIndex.Empty();
  record.answerJson = u"{}";
  const CString path = ProgressCacheFilePath(studentFolder, record.userIdText);
  Json::Value progress;
  if (path.IsEmpty() || !ReadJsonFile(path, progress)) return;
  ReadProgressFields(progress, record);
}

void ZWebPage::DownWorkPackageByProxy(ZWebPage* page, Json::Value works) {
  WorkRecord& record = page->m_workRecord;
  const sUserDetail user = TheUser().GetUserDetail();
  record.realName = user.realName;
  record.userIdText = user.userIdText;
  record.brandId = user.brandId;

  CString downloadUrl;
  FillRecordFromWorks(record, works, downloadUrl);
  if (downloadUrl.IsEmpty()) {
    TheLogFile().WriteLine(u"getcatalogue资源包地址不存在");
    ZProxyProtocol::GetInstance()->UpdateIsDownload(kPackageMissing);
    TheLogFile().WriteLine(u"资源包地址strPackageUrl为空");
    return;
  }
  record.packageUrl = ZProxyProtocol::GetInstance()->GetPackageUrl(downloadUrl);
  TheLogFile().WriteLine(u"DownWorkPackageByProxy获取资源包1:下载地址：" + record.packageUrl);

  std::lock_guard lock(PackageLock());
  sWorkPackage package(record.cId, record.versionId);
  if (!StartExamPackage(package, record, page, TextMemberOrEmpty(JsonMember(works, "examData"), "md5"))) {
    TheLogFile().WriteLine(u"DownWorkPackageByProxy 资源包没准备好");
    return;
  }
  ZProxyProtocol::GetInstance()->UpdateIsDownload(kPackageReady);
  TheUser().SetPackageReadyFlag(1);

  LoadProgressCache(record, TheUser().GetStudentDataFolder(record));
  record.workDataJson = ReadPackageResource(package);
  if (record.workDataJson.IsEmpty()) record.workDataJson = ReadResourceJson(package);
  if (record.workDataJson.IsEmpty()) {
    TheLogFile().WriteLine(u"解析试卷信息失败");
    return;
  }
  page->ReportToCatalogue(1, u"成功啦");
  TheLogFile().WriteLine(u"ProxyProtocol下载回调CallJSFunc:" + record.catalogueCallBack +
                         u"   ParamType=1   strParam=" + u"成功啦");
}
