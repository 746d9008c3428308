// The page's requests to the invigilator machine (page message type 400):
// each runs as a job of the page host's step sequence (the window goes on,
// the page's later messages wait for its answer) and is answered through
// the page function that the request names; the requests about the work
// package run on the page host's package worker instead and answer when
// they are done.

#include "client/common/ExitState.h"
#include "client/proxy/ProxyReply.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/SessionLogin.h"
#include "client/session/ZUser.h"
#include "client/webpage/PackageAcceptance.h"
#include "client/webpage/PackageFiles.h"
#include "client/webpage/PackageRetry.h"
#include "client/webpage/PageJson.h"
#include "client/webpage/ZWebPage.h"
#include "foundation/disk/CDiskObject.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"

#include <cstdint>
#include <string>

namespace {

CString StyledText(const Json::Value& value) { return text::CStringFromUtf8(JsonWriteStyled(value)); }

// The exam data of the works answer when it names a download URL.
const Json::Value* ExamDataWithUrl(const Json::Value& works) {
  const Json::Value& examData = JsonMember(works, "examData");
  return examData.isObject() && examData.isMember("downLoadUrl") ? &examData : nullptr;
}

}  // namespace

BackgroundWork::Job ZWebPage::OnProxyRequest(const CString& param) {
  Json::Value request;
  std::string callBackUtf8;
  std::string methodUtf8;
  if (!JsonParse(text::Utf8FromCString(param), request) || !MemberText(request, "callBack", callBackUtf8) ||
      !MemberText(request, "method", methodUtf8)) {
    return nullptr;
  }
  const CString callBack = text::CStringFromUtf8(callBackUtf8);
  const CString method = text::CStringFromUtf8(methodUtf8);

  if (method == u"examexit") {
    SetExitState(kExitStateAllowed);
    m_exitFlag = 1;
    AnswerProxy(callBack, ProxyAnswer());
    return nullptr;
  }
  // "getexam" starts the package's download, "isresource" digests and
  // unpacks it: they touch none of the page host's fields and may overlap
  // the page's other requests.
  if (method == u"getexam" || method == u"isresource") {
    m_packageWorker.Post([this, method, callBack] { AnswerProxy(callBack, DoProxyMethod(this, method)); });
    return nullptr;
  }
  if (method == u"getcatalogue") {
    // The page function of the catalogue load also receives the package's
    // reports and the list of submitted items from now on.
    m_workRecord.catalogueCallBack = callBack;
  } else if (method != u"heartbeat") {
    AnswerProxy(callBack, ProxyAnswer());
    return nullptr;
  }
  return [this, method, callBack]() -> BackgroundWork::Answer {
    const ProxyAnswer answer = DoProxyMethod(this, method);
    return [this, callBack, answer] {
      if (answer.noReply) ++m_heartbeatFailureCount;
      AnswerProxy(callBack, answer);
    };
  };
}

ZWebPage::ProxyAnswer ZWebPage::DoProxyMethod(ZWebPage* page, const CString& method) {
  // A student named on the command line while the invigilator machine was
  // down is logged in as soon as it answers again.
  CompletePendingLogin();
  ProxyAnswer answer;
  if (method == u"heartbeat") {
    answer.n = 1;
    answer.reply = ZProxyProtocol::GetInstance()->ReportStatus();
    answer.noReply = answer.reply == proxy_text::kNoReply;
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
    answer.reply = StyledText(works);
  } else if (method == u"getcatalogue") {
    Json::Value works;
    ZProxyProtocol::GetInstance()->GetUserWorks(works);
    DownWorkPackageByProxy(page, works);
  } else if (method == u"isresource") {
    answer.reply = CheckResource();
  }
  return answer;
}

void ZWebPage::AnswerProxy(const CString& callBack, const ProxyAnswer& answer) const {
  if (callBack.IsEmpty()) return;
  CallPage(callBack, answer.n, answer.reply);
  TheLogFile().WriteLine(u"400-CallJSFunc:" + callBack + u"  strParam=" + answer.reply);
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
