#pragma once

// CPackHandle: the abstract engine whose long work runs on the worker thread
// of the CReqPackQueue it owns (the exam session, the update, install and
// uninstall engines). Engines report back to windows only by posted messages.
//
// An engine's destructor must call Stop() on its queue first thing: the
// queue is a member and would otherwise be stopped only after the engine's
// own members are gone, while a request might still be running on them.

class CReqPack;

class CPackHandle {
 public:
  virtual ~CPackHandle() = default;

  // Called on the queue's worker thread with each request, one at a time in
  // push order. The request is the worker's own copy, valid for the call.
  virtual void HandleRequest(CReqPack* request) = 0;
};
