#include "client/webpage/CurrentWorkRequests.h"

#include "client/proxy/ZProxyProtocol.h"
#include "client/record/JsonValueText.h"
#include "client/record/WorkDataBuilder.h"
#include "client/session/ZUser.h"
#include "client/webpage/PageReplies.h"
#include "client/webpage/WorkProgress.h"
#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"

CurrentWorkRequests::CurrentWorkRequests(const PageReplies& replies, WorkRecord& record,
                                         const Json::Value& submittedList)
    : m_replies(replies), m_record(record), m_submittedList(submittedList) {}

void CurrentWorkRequests::SendWorkData(const CString& param) {
  // Written by our own JSON writer, so it goes to the page as a value.
  const CString workData = BuildWorkDataJson(m_record);
  m_replies.CallPageWithJson(param, 0, workData);
  TheLogFile().WriteLine(u"SetWorkDataToWeb---CallJSFunc:" + param + u"   strParam=" + workData);
}

BackgroundWork::Job CurrentWorkRequests::KeepProgress(const CString& param) {
  Json::Value progress;
  if (!JsonParse(text::Utf8FromCString(param), progress)) {
    TheLogFile().WriteLine(u"JSONCacheError:" + param);
    return nullptr;
  }
  WorkRecord updated = m_record;
  ReadProgressFields(progress, updated);
  int startIndex = 0;
  if (!LeadingDecimal32(text::Utf8FromCString(updated.startIndex), startIndex)) {
    TheLogFile().WriteLine(u"JSONCacheError:" + param);  // a position beyond 32 bits
    return nullptr;
  }
  m_record = updated;

  CString position = u"1";
  if (!m_record.startIndex.IsEmpty()) {
    position.Format(u"%lld", static_cast<long long>(startIndex) + 1);
  }
  WriteProgressCache(m_record, ProgressCacheFilePath(TheUser().GetStudentDataFolder(m_record), m_record.userIdText));
  return [position]() -> BackgroundWork::Answer {
    ZProxyProtocol::GetInstance()->UpdateProgress(position);
    TheLogFile().WriteLine(u"progressContent:" + position);
    return nullptr;
  };
}

BackgroundWork::Job CurrentWorkRequests::SendSubmittedList(const CString& param) {
  // No operation names a page function for this list; the request's own
  // text names it then, as the work-data request does.
  const CString callBack = m_record.catalogueCallBack.IsEmpty() ? param : m_record.catalogueCallBack;
  // A job of the page's requests: nothing else touches the list meanwhile.
  return [this, param, callBack]() -> BackgroundWork::Answer {
    const CString list = text::CStringFromUtf8(JsonWriteStyled(m_submittedList));
    TheLogFile().WriteLine(param + u":" + list);
    m_replies.CallPageWithJson(callBack, 0, list);
    TheLogFile().WriteLine(u"GetSubmitedList:页面回调-CallJSFunc:" + callBack + u"   ParamType=0   strParam=" + list);
    return nullptr;
  };
}
