#pragma once

// The submission of the student's work (page message type 13) and the
// page's own copy of it (type 15). The submission is a job of the page
// host's step sequence: the window never waits for the invigilator machine,
// and the page's later messages wait for the outcome. An accepted
// submission is remembered (SubmitCacheFile.h) before the main window is
// told to show the completion page; a refused one is answered through the
// page function the request names.

#include "client/record/WorkRecord.h"
#include "foundation/task/BackgroundWork.h"
#include "platform/text/CString.h"

#include <json/value.h>

class PageReplies;

class SubmissionService {
 public:
  // `replies` (the page host) and `record` (its current work) outlive this
  // object.
  SubmissionService(const PageReplies& replies, const WorkRecord& record);
  SubmissionService(const SubmissionService&) = delete;
  SubmissionService& operator=(const SubmissionService&) = delete;

  // The submission `param` ({"json": the work, "callback": ...}); the job
  // that sends it, or none when the request cannot be read or audio is
  // still on its way. UI thread.
  BackgroundWork::Job Submit(const CString& param);
  // Keeps the page's copy of a submission `param` in its cache file, unless
  // a readable copy is there already. UI thread.
  void KeepCopy(const CString& param);

 private:
  // UI thread, once the submission has ended; `body` is the work sent.
  void Finish(const CString& callBack, const CString& body, const CString& result, const Json::Value& reply);

  const PageReplies& m_replies;
  const WorkRecord& m_record;
};
