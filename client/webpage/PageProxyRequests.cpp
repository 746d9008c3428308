#include "client/webpage/PageProxyRequests.h"

#include "client/common/ExitState.h"
#include "client/proxy/ProxyReply.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/SessionLogin.h"
#include "client/webpage/PackageService.h"
#include "client/webpage/PageReplies.h"
#include "foundation/json/Json.h"
#include "platform/text/TextCodec.h"

#include <string>

PageProxyRequests::PageProxyRequests(const PageReplies& replies, WorkRecord& record, PackageService& packages,
                                     int& unansweredHeartbeats, bool& pageAskedToExit)
    : m_replies(replies),
      m_record(record),
      m_packages(packages),
      m_unansweredHeartbeats(unansweredHeartbeats),
      m_pageAskedToExit(pageAskedToExit) {}

BackgroundWork::Job PageProxyRequests::OnRequest(const CString& param) {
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
    m_pageAskedToExit = true;
    m_replies.AnswerProxyRequest(callBack, 0, CString());
    return nullptr;
  }
  // The package requests touch none of the page host's fields and may
  // overlap the page's other requests.
  if (method == u"getexam") {
    m_packages.AnswerGetExam(callBack);
    return nullptr;
  }
  if (method == u"isresource") {
    m_packages.AnswerIsResource(callBack);
    return nullptr;
  }
  if (method == u"getcatalogue") {
    // The page function of the catalogue load also receives the package's
    // reports and the list of submitted items from now on.
    m_record.catalogueCallBack = callBack;
  } else if (method != u"heartbeat") {
    m_replies.AnswerProxyRequest(callBack, 0, CString());
    return nullptr;
  }
  return [this, method, callBack]() -> BackgroundWork::Answer {
    const Answer answer = RunOnWorker(method);
    return [this, callBack, answer] {
      // On the UI thread, where the main window reads the count.
      if (answer.noReply) ++m_unansweredHeartbeats;
      m_replies.AnswerProxyRequest(callBack, answer.n, answer.reply);
    };
  };
}

PageProxyRequests::Answer PageProxyRequests::RunOnWorker(const CString& method) {
  // A student named on the command line while the invigilator machine was
  // down is logged in as soon as it answers again.
  CompletePendingLogin();
  Answer answer;
  if (method == u"heartbeat") {
    answer.n = 1;
    answer.reply = ZProxyProtocol::GetInstance()->ReportStatus();
    answer.noReply = answer.reply == proxy_text::kNoReply;
  } else {
    Json::Value works;
    ZProxyProtocol::GetInstance()->GetUserWorks(works);
    m_packages.LoadCatalogue(m_record, works);
  }
  return answer;
}
