#pragma once

// ZWebPage: the exam client's page host. The container that the main window
// shows as tab 0: it holds the browser control with the exam web pages,
// receives every page message (WM_COPYDATA from the page bridge) through its
// paint manager's message filter, and dispatches it by message type to the
// services it owns: the current work's record (CurrentWorkRequests.h), the
// submission (SubmissionService.h), the requests to the invigilator machine
// (PageProxyRequests.h), the media requests (PageMediaRequests.h) and the
// work package (PackageService.h). The services answer through the page
// host (PageReplies.h). It also loads the start page and passes finished
// answer uploads on to the page.
//
// Threads: the UI thread never waits for the network here. Page messages
// and finished uploads are handled one after the other, in the order they
// arrived (a StepSequence); a request to the invigilator machine runs on
// the sequence's worker thread and the messages behind it wait for its
// answer, so the page hears its answers in the order it asked, while the
// window goes on answering its user. Such a job may touch the current
// work's record: no other step runs meanwhile and nothing else touches it.
// The requests about the work package run on the package service's worker
// instead and answer when they are done; they touch none of the fields.

#include "client/record/WorkRecord.h"
#include "client/webpage/CurrentWorkRequests.h"
#include "client/webpage/PackageService.h"
#include "client/webpage/PageMediaRequests.h"
#include "client/webpage/PageProxyRequests.h"
#include "client/webpage/PageReplies.h"
#include "client/webpage/SubmissionService.h"
#include "dui/core/CContainerUI.h"
#include "dui/core/UIDefs.h"
#include "platform/text/CString.h"
#include "platform/types.h"

#include <json/value.h>

#include "foundation/task/StepSequence.h"

class ZCefBrowerUI;
struct COPYDATASTRUCT;

class ZWebPage : public CContainerUI, public INotifyUI, public IMessageFilterUI, private PageReplies {
 public:
  // Creates the browser control as the only child; it loads nothing until
  // the first layout.
  ZWebPage();
  // Destroying the browser control ends the process when it holds the
  // program's last browser.
  ~ZWebPage() override;

  // Registers the page host as notifier and message filter of its paint
  // manager and clears the heartbeat failure count.
  void DoInit() override;
  void Notify(TNotifyUI& msg) override;
  // Every message of the main window: focus, page messages (WM_COPYDATA
  // tagged as a page request, read by browser/bridge/PageMessage.h),
  // WM_WEBPAGE_LOAD and WM_UPLOAD_COMPLETED.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Runs `job` on the page host's worker in order with the page's requests:
  // after those asked for before it, before those asked for after it. For
  // the main window's own requests to the invigilator machine, which the
  // page's requests must follow. UI thread.
  void RunInOrder(BackgroundWork::Job job);
  // True while page messages wait for a request to the invigilator machine.
  bool IsBusy() const { return m_steps.IsBusy(); }

  // The package service's Download (PackageService.h) of the package at
  // `url` into `folder`; `cId` and `versionId` are not used. Called on
  // worker threads (the main window's works load).
  void DownloadPackage(const CString& url, const CString& folder, const CString& cId, const CString& versionId,
                       const CString& md5);

  ZCefBrowerUI* GetBrowser() const { return m_browser; }

  // What the main window's clock reads each second. UI thread.
  // The heartbeats that got no answer since the page host was set up.
  int UnansweredHeartbeats() const { return m_unansweredHeartbeats; }
  // True once the page has asked to leave ("examexit"); the main window
  // then closes every window each second.
  bool PageAskedToExit() const { return m_pageAskedToExit; }
  // The notice to show, emptied as it is taken; nothing here sets one.
  CString TakeNotice();

  // The current work, filled by the catalogue load.
  WorkRecord m_workRecord;

 private:
  // Page messages. Each handler runs as a step of the sequence and returns
  // the job it waits for, if any.
  LRESULT JSRequest(const COPYDATASTRUCT* data);
  BackgroundWork::Job DispatchPageMessage(int type, const CString& param);
  void LoadData();
  void addCompletedArr(int n, int id);

  // The reply path of the services (PageReplies.h).
  void CallPage(const CString& func, int n, const CString& text) const override;
  void CallPageWithJson(const CString& func, int n, const CString& json) const override;
  void ReportToCatalogue(int n, const CString& text) const override;
  HWND MainWindow() const override;

  // What the main window reads. The page's requests to the invigilator
  // machine (PageProxyRequests.h) count the heartbeats and note the exit,
  // on the UI thread.
  int m_unansweredHeartbeats = 0;
  bool m_pageAskedToExit = false;
  CString m_notice;
  // Handed to the page by type 203; nothing fills it.
  Json::Value m_submittedList;

  ZCefBrowerUI* const m_browser;  // owned as this container's child
  CurrentWorkRequests m_currentWork;
  SubmissionService m_submission;
  PageMediaRequests m_media;
  // Its worker answers through this page host and the browser only; it is
  // stopped before the fields go.
  PackageService m_packages;
  PageProxyRequests m_proxy;
  // The page's messages in order; last, so that its running job ends
  // before the services and fields it may touch go.
  StepSequence m_steps;
};
