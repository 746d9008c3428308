#pragma once

// The page's requests about the record of the current work: its data for
// the page (page message type 12), the student's progress that the page
// reports (14: kept in the record and in the progress cache file, and sent
// to the invigilator machine as a job of the page host's step sequence) and
// the list of submitted items (203).

#include "client/record/WorkRecord.h"
#include "foundation/task/BackgroundWork.h"
#include "platform/text/CString.h"

#include <json/value.h>

class PageReplies;

class CurrentWorkRequests {
 public:
  // `replies` (the page host), `record` (its current work) and
  // `submittedList` outlive this object.
  CurrentWorkRequests(const PageReplies& replies, WorkRecord& record, const Json::Value& submittedList);
  CurrentWorkRequests(const CurrentWorkRequests&) = delete;
  CurrentWorkRequests& operator=(const CurrentWorkRequests&) = delete;

  // Hands the work's data to the page function `param`. UI thread.
  void SendWorkData(const CString& param);
  // Takes the progress `param` into the record and its cache file; the job
  // that reports the position to the invigilator machine, or none when the
  // progress cannot be read. UI thread.
  BackgroundWork::Job KeepProgress(const CString& param);
  // The job that hands the list of submitted items to the catalogue load's
  // page function, or to `param` when the page named none: the window does
  // not wait for the list's text and the page's call. UI thread.
  BackgroundWork::Job SendSubmittedList(const CString& param);

 private:
  const PageReplies& m_replies;
  WorkRecord& m_record;
  const Json::Value& m_submittedList;
};
