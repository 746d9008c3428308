#pragma once

// How the page host's request services answer: through the exam page's
// functions and the main window. The page host implements it and hands
// itself to each service it owns; it outlives them.

#include "platform/text/CString.h"
#include "platform/types.h"

class PageReplies {
 public:
  // Calls the page function `func` with `n` and `text`: as a script value
  // when `text` is exactly one JSON object (PageReplyText.h), otherwise as a
  // quoted text. Any thread.
  virtual void CallPage(const CString& func, int n, const CString& text) const = 0;
  // Calls the page function `func` with `n` and `json`, a text of our own
  // JSON writer, as a script value. Any thread.
  virtual void CallPageWithJson(const CString& func, int n, const CString& json) const = 0;
  // The report to the catalogue load's page function (field 23 of the
  // record), when the page named one. Any thread.
  virtual void ReportToCatalogue(int n, const CString& text) const = 0;
  // The window that plays, records and shows the completion page. UI thread.
  virtual HWND MainWindow() const = 0;

  // The answer to a request to the invigilator machine (page message type
  // 400) through the page function it names; nothing when it names none.
  // Any thread.
  void AnswerProxyRequest(const CString& callBack, int n, const CString& reply) const;

 protected:
  ~PageReplies() = default;
};
