#include "client/webpage/PackageService.h"

#include "client/executor/ZExecutor.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/SessionLogin.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageAcceptance.h"
#include "client/webpage/PackageContent.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PackageRetry.h"
#include "client/webpage/PageJson.h"
#include "client/webpage/PageReplies.h"
#include "client/webpage/WgetLauncher.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

CString StyledText(const Json::Value& value) { return text::CStringFromUtf8(JsonWriteStyled(value)); }

std::uint64_t FileSizeOf(const CString& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(text::Utf8FromCString(path), error);
  return error ? 0 : size;
}

}  // namespace

PackageService::PackageService(const PageReplies& replies) : m_replies(replies) {
  // The worker's thread is made now, while nobody waits for it.
  m_worker.Start();
}

PackageService::~PackageService() { m_worker.Stop(); }

void PackageService::AnswerGetExam(const CString& callBack) {
  m_worker.Post([this, callBack] {
    // A student named on the command line while the invigilator machine was
    // down is logged in as soon as it answers again.
    CompletePendingLogin();
    Json::Value works;
    ZProxyProtocol::GetInstance()->GetUserWorks(works);
    if (const Json::Value* examData = ExamDataWithUrl(works)) {
      const CString url = TextMemberOrEmpty(*examData, "downLoadUrl");
      if (!url.IsEmpty()) Download(url, ZUser::GetExamDataFolder(), TextMemberOrEmpty(*examData, "md5"));
    }
    m_replies.AnswerProxyRequest(callBack, 0, StyledText(works));
  });
}

void PackageService::AnswerIsResource(const CString& callBack) {
  m_worker.Post([this, callBack] {
    CompletePendingLogin();
    m_replies.AnswerProxyRequest(callBack, 0, CheckResource());
  });
}

void PackageService::Download(const CString& url, const CString& folder, const CString& md5) {
  std::lock_guard lock(m_lock);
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

bool PackageService::CheckContent(const CString& downloadUrl, const CString& cId, const CString& packageId,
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

CString PackageService::CheckResource() {
  std::lock_guard lock(m_lock);
  Json::Value answer(Json::objectValue);
  answer["isComplete"] = 0;
  answer["moduleId"] = 15;
  Json::Value works;
  ZProxyProtocol::GetInstance()->GetUserWorks(works);
  if (const Json::Value* examData = ExamDataWithUrl(works)) {
    const CString url = TextMemberOrEmpty(*examData, "downLoadUrl");
    const CString workId = TextMemberOrEmpty(works, "workId");
    if (examData->isMember("moduleId")) {
      std::string moduleId;
      int number = 0;
      MemberText(*examData, "moduleId", moduleId);
      if (LeadingDecimal32(moduleId, number)) answer["moduleId"] = number;
    }
    // A package on disk whose MD5 differs is deleted here, so that the next
    // "getexam" downloads it again.
    const CString md5 = TextMemberOrEmpty(*examData, "md5");
    ThePackageRetry().Name(url, md5);
    const CString packageFile = PackageFileIn(ZUser::GetExamDataFolder(), PackageNameOfUrl(url));
    if (!PackageNameOfUrl(url).IsEmpty() && !md5.IsEmpty() && FileHasContent(packageFile)) {
      AcceptPackage(packageFile, md5);
    }
    TheUser().SetWorkId(workId);
    if (!url.IsEmpty() &&
        CheckContent(url, TextMemberOrEmpty(*examData, "cId"), TextMemberOrEmpty(*examData, "packageId"),
                     TextMemberOrEmpty(*examData, "versionId"), TextMemberOrEmpty(*examData, "parentVersionId"), md5)) {
      answer["isComplete"] = 1;
    }
  }
  // A package that failed: why, and when the page should look again.
  const CString notice = ThePackageRetry().Notice();
  if (answer["isComplete"].asInt() == 0 && !notice.IsEmpty()) {
    answer["notice"] = text::Utf8FromCString(notice);
    answer["retryMs"] = static_cast<Json::Int64>(ThePackageRetry().NextLook(PackageRetry::Clock::now()).count());
  }
  return StyledText(answer);
}
