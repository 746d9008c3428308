// The page's requests about the student's answers: the work data (type 12),
// the submission (13), the progress (14), the local copy of a submission
// (15) and the list of submitted items (203). The submission and the
// progress report are jobs of the page host's step sequence: the window
// never waits for the invigilator machine.

#include "client/common/ClientMessages.h"
#include "client/proxy/ProxyReply.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/record/WorkDataBuilder.h"
#include "client/session/SessionPaths.h"
#include "client/session/ZUser.h"
#include "client/webpage/PageJson.h"
#include "client/webpage/SubmitCacheFile.h"
#include "client/webpage/WorkProgress.h"
#include "client/webpage/ZWebPage.h"
#include "dui/window/CPaintManagerUI.h"
#include "foundation/browserhost/ZCefBrowerUI.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/WholeFile.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "platform/window/WindowPlacement.h"

#include <string>

namespace {

// The listen-and-speak work has its own submission.
constexpr int kListenSpeakModule = 15;
// "isFinish" states reported to the invigilator machine.
constexpr int kSubmitAccepted = 401;
constexpr int kSubmitFailed = 402;

}  // namespace

void ZWebPage::SetWorkDataToWeb(const CString& param) {
  // Written by our own JSON writer, so it goes to the page as a value.
  const CString workData = BuildWorkDataJson(m_workRecord);
  m_browser->CallJSFunc(param, 0, workData, 1);
  TheLogFile().WriteLine(u"SetWorkDataToWeb---CallJSFunc:" + param + u"   strParam=" + workData);
}

int ZWebPage::SubmitTask(CString body, int moduleId, CString& result, Json::Value& reply) {
  ZProxyProtocol& proxy = *ZProxyProtocol::GetInstance();
  result = moduleId == kListenSpeakModule ? proxy.SubmitListenSpeak(body, reply) : proxy.SubmitWork(body, reply);
  proxy.UpdateIsFinish(result == proxy_text::kSuccess ? kSubmitAccepted : kSubmitFailed);
  return 0;
}

BackgroundWork::Job ZWebPage::SubmitWork(const CString& param) {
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
    FinishSubmission(callBack, body, u"仍然有在提交的音频，不能提交作业", Json::Value());
    return nullptr;
  }
  // The window goes on answering its user while the invigilator machine
  // takes its time; the page's later messages wait for the outcome.
  return [this, body, moduleId, callBack]() -> BackgroundWork::Answer {
    CString result;
    Json::Value reply;
    SubmitTask(body, moduleId, result, reply);
    return [this, callBack, body, result, reply] { FinishSubmission(callBack, body, result, reply); };
  };
}

void ZWebPage::FinishSubmission(const CString& callBack, const CString& body, const CString& result,
                                const Json::Value& reply) {
  if (result == proxy_text::kSuccess) {
    // Remembered before the completion page shows: a start after this one,
    // whenever this one ends, must land there too and never offer the work
    // again.
    CString sessionId;
    ReadTextMember(JsonMember(reply, "body"), "sessionId", sessionId);
    if (!RememberAcceptedSubmission(m_workRecord, sessionId, body)) {
      TheLogFile().WriteLine(u"error-提交成功的记录写入失败:" + sessionId);
    }
    PostMessage(MainWindow(), WM_EXAM_SUBMITTED, 0, 0);
    TheLogFile().WriteLine(u"ZWebPage提交作业成功:" + callBack + u"   ParamType=1   strParam=" +
                           text::CStringFromUtf8(JsonWriteStyled(reply)));
    return;
  }
  CallPage(callBack, 0, result);
  TheLogFile().WriteLine(u"ZWebPage提交作业失败回调-CallJSFunc:" + callBack + u"   ParamType=0   strParam=" + result);
}

BackgroundWork::Job ZWebPage::CacheProgress(const CString& param) {
  Json::Value progress;
  if (!JsonParse(text::Utf8FromCString(param), progress)) {
    TheLogFile().WriteLine(u"JSONCacheError:" + param);
    return nullptr;
  }
  WorkRecord updated = m_workRecord;
  ReadProgressFields(progress, updated);
  int startIndex = 0;
  if (!LeadingDecimal32(text::Utf8FromCString(updated.startIndex), startIndex)) {
    TheLogFile().WriteLine(u"JSONCacheError:" + param);  // a position beyond 32 bits
    return nullptr;
  }
  m_workRecord = updated;

  CString position = u"1";
  if (!m_workRecord.startIndex.IsEmpty()) {
    position.Format(u"%lld", static_cast<long long>(startIndex) + 1);
  }
  WriteProgressCache(m_workRecord,
                     ProgressCacheFilePath(TheUser().GetStudentDataFolder(m_workRecord), m_workRecord.userIdText));
  return [position]() -> BackgroundWork::Answer {
    ZProxyProtocol::GetInstance()->UpdateProgress(position);
    TheLogFile().WriteLine(u"progressContent:" + position);
    return nullptr;
  };
}

void ZWebPage::CacheSubmit(const CString& param) {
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
  const CString path = SubmitCacheFilePath(m_workRecord, sessionId);
  if (path.IsEmpty()) {
    TheLogFile().WriteLine(u"CacheSubmit,无效的文件名:" + sessionId);
    return;
  }
  // The first copy stays; one that a kill left unreadable does not count.
  if (HoldsJsonObject(path)) return;
  WriteTextFileAtomically(path, request);
  TheLogFile().WriteLine(u"CacheSubmit:" + param);
}

void ZWebPage::GetSubmitedList(const CString& param) {
  const CString list = text::CStringFromUtf8(JsonWriteStyled(m_submittedList));
  TheLogFile().WriteLine(param + u":" + list);
  // No operation names a page function for this list; the request's own
  // text names it then, as the work-data request does.
  const CString callBack = m_workRecord.catalogueCallBack.IsEmpty() ? param : m_workRecord.catalogueCallBack;
  m_browser->CallJSFunc(callBack, 0, list, 1);
  TheLogFile().WriteLine(u"GetSubmitedList:页面回调-CallJSFunc:" + callBack + u"   ParamType=0   strParam=" + list);
}
