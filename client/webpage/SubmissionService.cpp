#include "client/webpage/SubmissionService.h"

#include "client/common/ClientMessages.h"
#include "client/proxy/ProxyReply.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/session/ZUser.h"
#include "client/webpage/PageJson.h"
#include "client/webpage/PageReplies.h"
#include "client/webpage/SubmitCacheFile.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/WholeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"

#include <string>

namespace {

// The listen-and-speak work has its own submission.
constexpr int kListenSpeakModule = 15;
// "isFinish" states reported to the invigilator machine.
constexpr int kSubmitAccepted = 401;
constexpr int kSubmitFailed = 402;

// Worker thread: sends `body` and reports the outcome.
void SendWork(const CString& body, int moduleId, CString& result, Json::Value& reply) {
  ZProxyProtocol& proxy = *ZProxyProtocol::GetInstance();
  result = moduleId == kListenSpeakModule ? proxy.SubmitListenSpeak(body, reply) : proxy.SubmitWork(body, reply);
  proxy.UpdateIsFinish(result == proxy_text::kSuccess ? kSubmitAccepted : kSubmitFailed);
}

}  // namespace

SubmissionService::SubmissionService(const PageReplies& replies, const WorkRecord& record)
    : m_replies(replies), m_record(record) {}

BackgroundWork::Job SubmissionService::Submit(const CString& param) {
  TheLogFile().WriteLine(u"ZWebPage准备提交作业的Json:" + param);
  Json::Value request;
  CString body;
  CString callBack;
  if (!JsonParse(text::Utf8FromCString(param), request) || !ReadTextMember(request, "json", body) ||
      !ReadTextMember(request, "callback", callBack)) {
    return nullptr;
  }
  Json::Value work;
  if (!JsonParse(text::Utf8FromCString(body), work)) return nullptr;
  std::string moduleText;
  MemberText(work, "moduleId", moduleText);
  int moduleId = 0;
  if (!LeadingDecimal32(moduleText, moduleId)) return nullptr;

  if (TheUser().GetUploadsInProgressCount() > 0) {
    TheLogFile().WriteLine(u"error-ZWebPage有未提交的音频，不能提交作业");
    Finish(callBack, body, u"仍然有在提交的音频，不能提交作业", Json::Value());
    return nullptr;
  }
  // The window goes on answering its user while the invigilator machine
  // takes its time; the page's later messages wait for the outcome.
  return [this, body, moduleId, callBack]() -> BackgroundWork::Answer {
    CString result;
    Json::Value reply;
    SendWork(body, moduleId, result, reply);
    return [this, callBack, body, result, reply] { Finish(callBack, body, result, reply); };
  };
}

void SubmissionService::Finish(const CString& callBack, const CString& body, const CString& result,
                               const Json::Value& reply) {
  if (result == proxy_text::kSuccess) {
    // Remembered before the completion page shows: a start after this one,
    // whenever this one ends, must land there too and never offer the work
    // again.
    CString sessionId;
    ReadTextMember(JsonMember(reply, "body"), "sessionId", sessionId);
    if (!RememberAcceptedSubmission(m_record, sessionId, body)) {
      TheLogFile().WriteLine(u"error-提交成功的记录写入失败:" + sessionId);
    }
    PostMessage(m_replies.MainWindow(), WM_EXAM_SUBMITTED, 0, 0);
    TheLogFile().WriteLine(u"ZWebPage提交作业成功:" + callBack + u"   ParamType=1   strParam=" +
                           text::CStringFromUtf8(JsonWriteStyled(reply)));
    return;
  }
  m_replies.CallPage(callBack, 0, result);
  TheLogFile().WriteLine(u"ZWebPage提交作业失败回调-CallJSFunc:" + callBack + u"   ParamType=0   strParam=" + result);
}

void SubmissionService::KeepCopy(const CString& param) {
  const std::string utf8 = text::Utf8FromCString(param);
  Json::Value request;
  if (!JsonParse(utf8, request)) {
    TheLogFile().WriteLine(u"CacheSubmit,获取的strJson不是合法的JSON");
    TheLogFile().WriteLineA(utf8);
    return;
  }
  CString sessionId;
  CString body;
  if (ReadTextMember(request, "json", body)) {
    Json::Value work;
    if (!JsonParse(text::Utf8FromCString(body), work)) {
      TheLogFile().WriteLine(u"CacheSubmit,获取的strJson的json字段内不是合法的JSON");
      TheLogFile().WriteLineA(text::Utf8FromCString(body));
      return;
    }
    ReadTextMember(work, "sessionId", sessionId);
  }
  const CString path = SubmitCacheFilePath(m_record, sessionId);
  if (path.IsEmpty()) {
    TheLogFile().WriteLine(u"CacheSubmit,无效的文件名:" + sessionId);
    return;
  }
  // The first copy stays; one that a kill left unreadable does not count.
  if (HoldsJsonObject(path)) return;
  WriteTextFileAtomically(path, request);
  TheLogFile().WriteLine(u"CacheSubmit:" + param);
}
