// The page's requests to the invigilator machine (page message type 400):
// each runs on a one-shot worker task while the UI thread waits, and is
// answered through the page function that the request names; the requests
// about the work package run on the page host's package worker instead and
// answer when they are done.

#include "client/common/ExitState.h"
#include "client/executor/ZExecutor.h"
#include "client/proxy/ProxyReply.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageAcceptance.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PageJson.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"

#include <cstdint>
#include <string>

namespace {

CString StyledText(const Json::Value& value) { return WideText(JsonWriteStyled(value)); }

// The exam data of the works answer when it names a download URL.
const Json::Value* ExamDataWithUrl(const Json::Value& works) {
  const Json::Value& examData = JsonMember(works, "examData");
  return examData.isObject() && examData.isMember("downLoadUrl") ? &examData : nullptr;
}

// True for the requests about the work package, "getexam" (which starts
// its download) and "isresource" (which digests and unpacks it), when they
// name their callback (a request without one gets no answer and does
// nothing). They touch none of the page host's fields.
bool IsPackageRequest(const CString& param) {
  Json::Value request;
  std::string method, callBack;
  return JsonParse(text::Utf8FromUtf16(param.Str()), request) && MemberText(request, "method", method) &&
         MemberText(request, "callBack", callBack) && (method == "getexam" || method == "isresource");
}

}  // namespace

void ZWebPage::OnProxyRequest(const CString& param) {
  if (IsPackageRequest(param)) {
    m_packageWorker.Post([this, param] {
      int result = 0;
      DoProxyMethod(this, param, result, 0);
    });
    return;
  }
  int result = 0;
  ZExecutor<ZWebPage*, CString, int&, int> task;
  task.Run(&ZWebPage::DoProxyMethod, this, param, result, 0);
  task.Wait();
}

int ZWebPage::DoProxyMethod(ZWebPage* page, CString param, int& result, int) {
  result = 0;
  Json::Value request;
  if (!JsonParse(text::Utf8FromUtf16(param.Str()), request)) return 0;
  std::string callBackUtf8;
  std::string methodUtf8;
  if (!MemberText(request, "callBack", callBackUtf8) || !MemberText(request, "method", methodUtf8)) return 0;
  const CString callBack = WideText(callBackUtf8);
  const CString method = WideText(methodUtf8);
  CString reply;
  int n = 0;

  if (method == u"heartbeat") {
    n = 1;
    reply = ZProxyProtocol::GetInstance()->ReportStatus();
    if (reply == proxy_text::kNoReply) ++page->m_heartbeatFailureCount;
  } else if (method == u"getexam") {
    Json::Value works;
    ZProxyProtocol::GetInstance()->GetUserWorks(works);
    if (const Json::Value* examData = ExamDataWithUrl(works)) {
      const CString url = TextMemberOrEmpty(*examData, "downLoadUrl");
      if (!url.IsEmpty()) {
        page->DownloadPackage(url, ZUser::GetExamDataFolder(), TextMemberOrEmpty(*examData, "cId"),
                              TextMemberOrEmpty(*examData, "versionId"), TextMemberOrEmpty(*examData, "md5"));
      }
    }
    reply = StyledText(works);
  } else if (method == u"getcatalogue") {
    // The page function of the catalogue load also receives the package's
    // reports and the list of submitted items from now on.
    page->m_workRecord.catalogueCallBack = callBack;
    Json::Value works;
    ZProxyProtocol::GetInstance()->GetUserWorks(works);
    DownWorkPackageByProxy(page, works);
  } else if (method == u"examexit") {
    SetExitState(kExitStateAllowed);
    page->m_exitFlag = 1;
  } else if (method == u"isresource") {
    reply = CheckResource();
  }

  if (!callBack.IsEmpty()) {
    page->CallPage(callBack, n, reply);
    TheLogFile().WriteLine(u"400-CallJSFunc:" + callBack + u"  strParam=" + reply);
  }
  return 0;
}

CString ZWebPage::CheckResource() {
  std::lock_guard lock(PackageLock());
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
    const CString packageFile = PackageFileIn(ZUser::GetExamDataFolder(), PackageNameOfUrl(url));
    if (!PackageNameOfUrl(url).IsEmpty() && !md5.IsEmpty() && FileHasContent(packageFile)) {
      AcceptPackage(packageFile, md5);
    }
    TheUser().SetWorkId(workId);
    if (!url.IsEmpty() &&
        CheckContent(url, TextMemberOrEmpty(*examData, "cId"), TextMemberOrEmpty(*examData, "packageId"),
                     TextMemberOrEmpty(*examData, "versionId"), TextMemberOrEmpty(*examData, "parentVersionId"),
                     md5)) {
      answer["isComplete"] = 1;
    }
  }
  return StyledText(answer);
}
