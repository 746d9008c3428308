#pragma once

// The page's requests to the invigilator machine (page message type 400),
// answered through the page function that each request names. "heartbeat"
// and "getcatalogue" are jobs of the page host's step sequence: the window
// goes on, the page's later messages wait for their answers. "getexam" and
// "isresource" go to the package service, which answers them when it is
// done. "examexit" lets the student leave.

#include "client/record/WorkRecord.h"
#include "foundation/task/BackgroundWork.h"
#include "platform/text/CString.h"

class PackageService;
class PageReplies;

class PageProxyRequests {
 public:
  // Everything given belongs to the page host and outlives this object:
  // its replies, the record of the current work, its package service, and
  // what the main window reads from it (the heartbeats without an answer,
  // and whether the page allowed the exit).
  PageProxyRequests(const PageReplies& replies, WorkRecord& record, PackageService& packages, int& unansweredHeartbeats,
                    bool& pageAskedToExit);
  PageProxyRequests(const PageProxyRequests&) = delete;
  PageProxyRequests& operator=(const PageProxyRequests&) = delete;

  // The request `param` ({"callBack":..., "method":...}); the job the page's
  // later messages wait for, if any. A request that cannot be read is
  // dropped; an unknown method is answered with nothing. UI thread.
  BackgroundWork::Job OnRequest(const CString& param);

 private:
  struct Answer {
    int n = 0;
    CString reply;
    bool noReply = false;  // the invigilator machine did not answer
  };
  // Step worker: the network part of "heartbeat" and "getcatalogue".
  Answer RunOnWorker(const CString& method);

  const PageReplies& m_replies;
  WorkRecord& m_record;
  PackageService& m_packages;
  int& m_unansweredHeartbeats;
  bool& m_pageAskedToExit;
};
