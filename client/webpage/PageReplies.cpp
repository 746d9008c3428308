/*
 * Answers a proxy request through the page function it names, then logs the call; an empty
 * callback skips both.
 */
#include "client/webpage/PageReplies.h"

#include "foundation/log/CLogFile.h"

void PageReplies::AnswerProxyRequest(const CString& callBack, int n, const CString& reply) const {
  if (callBack.IsEmpty()) return;
  CallPage(callBack, n, reply);
  TheLogFile().WriteLine(u"400-CallJSFunc:" + callBack + u"  strParam=" + reply);
}
