#pragma once

// ZWebPage: the exam client's page host. The container that the main window
// shows as tab 0: it holds the browser control with the exam web pages,
// receives every page message (WM_COPYDATA from the page bridge) through its
// paint manager's message filter, and dispatches it by message type to the
// request handlers: the page's media requests (handed to the main window),
// its requests to the invigilator machine, the work data, the submission
// and the progress. It also loads the start page, passes finished answer
// uploads on to the page, downloads work packages with Wget and keeps the
// record of the current work.
//
// Threads: the UI thread never waits for the network here. Page messages
// and finished uploads are handled one after the other, in the order they
// arrived (a StepSequence); a request to the invigilator machine runs on
// the sequence's worker thread and the messages behind it wait for its
// answer, so the page hears its answers in the order it asked, while the
// window goes on answering its user. Such a job may touch the current
// work's record: no other step runs meanwhile and nothing else touches it.
// The requests about the work package ("getexam", "isresource") run on the
// page host's package worker instead and answer when they are done; they
// touch none of the fields. Work on the package files takes the package
// lock, so that a check never overlaps a download's renaming or the
// catalogue load's unpacking.

#include "client/package/sWorkPackage.h"
#include "client/record/WorkRecord.h"
#include "dui/core/CContainerUI.h"
#include "dui/core/UIDefs.h"
#include "platform/text/CString.h"
#include "platform/types.h"

#include <json/value.h>

#include <mutex>

#include "foundation/task/SerialWorker.h"
#include "foundation/task/StepSequence.h"

class ZCefBrowerUI;
struct COPYDATASTRUCT;

class ZWebPage : public CContainerUI, public INotifyUI, public IMessageFilterUI {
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

  // Starts or finishes the download of the work package named by the last
  // path part of `url` into `folder`: reports a present package once (when
  // it matches `md5` and is an acceptable archive; a refused one is deleted
  // and downloaded again), gives a finished download file the package's
  // name, or starts Wget - unless one already downloads this package - and
  // returns once it runs. `cId` and `versionId` are not used. Waits for a
  // worker task of its own; called on worker threads (the main window's
  // works load and the proxy-method workers).
  void DownloadPackage(const CString& url, const CString& folder, const CString& cId, const CString& versionId,
                       const CString& md5);

  ZCefBrowerUI* GetBrowser() const { return m_browser; }

  // Raised by every heartbeat that got no answer; the main window reads and
  // resets it.
  int m_heartbeatFailureCount = 0;
  // 1 after the page's "examexit" request; the main window then closes every
  // window each second.
  int m_exitFlag = 0;
  // Shown and emptied by the main window; nothing here sets it.
  CString m_noticeText;
  // The current work, filled by the catalogue load.
  WorkRecord m_workRecord;
  // Handed to the page by type 203; nothing fills it.
  Json::Value m_submittedList;

 private:
  // Page messages. Each handler runs as a step of the sequence and returns
  // the job it waits for, if any.
  LRESULT JSRequest(const COPYDATASTRUCT* data);
  BackgroundWork::Job DispatchPageMessage(int type, const CString& param);
  void LoadData();
  void addCompletedArr(int n, int id);
  void OnMediaRequest(const CString& param);

  // Requests to the invigilator machine (type 400).
  BackgroundWork::Job OnProxyRequest(const CString& param);
  struct ProxyAnswer {
    int n = 0;
    CString reply;
    bool noReply = false;  // the invigilator machine did not answer
  };
  // Worker thread: the network part of the methods "heartbeat",
  // "getcatalogue", "getexam" and "isresource".
  static ProxyAnswer DoProxyMethod(ZWebPage* page, const CString& method);
  // The answer through the page's callback (none when it is empty). Any thread.
  void AnswerProxy(const CString& callBack, const ProxyAnswer& answer) const;
  // Package worker: the "isresource" reply.
  static CString CheckResource();

  // Packages (worker thread or UI thread, never both at once: each takes
  // the package lock).
  static std::mutex& PackageLock();
  // `md5`: the invigilator machine's digest of the package; a package is
  // unpacked only when it matches (PackageAcceptance.h).
  static bool CheckContent(const CString& downloadUrl, const CString& cId, const CString& packageId,
                           const CString& versionId, const CString& parentVersionId, const CString& md5);
  static bool StartExamPackage(sWorkPackage& package, WorkRecord& record, ZWebPage* page, const CString& md5);
  static void DownWorkPackageByProxy(ZWebPage* page, Json::Value works);
  static void FillRecordFromWorks(WorkRecord& record, const Json::Value& works, CString& downloadUrl);
  static void LoadProgressCache(WorkRecord& record, const CString& studentFolder);

  // Answers and submission (types 12 to 15 and 203).
  void SetWorkDataToWeb(const CString& param);
  BackgroundWork::Job SubmitWork(const CString& param);
  static int SubmitTask(CString body, int moduleId, CString& result, Json::Value& reply);
  // UI thread, once the submission task has ended; `body` is the work sent.
  void FinishSubmission(const CString& callBack, const CString& body, const CString& result, const Json::Value& reply);
  BackgroundWork::Job CacheProgress(const CString& param);
  void CacheSubmit(const CString& param);
  void GetSubmitedList(const CString& param);

  // Calls the page function `func` with `n` and `text`, raw when `text` is a
  // JSON object text. Any thread.
  void CallPage(const CString& func, int n, const CString& text) const;
  // The catalogue callback's report (field 23 of the record), when a page
  // function is named there.
  void ReportToCatalogue(int n, const CString& text) const;
  HWND MainWindow() const;

  ZCefBrowerUI* m_browser = nullptr;  // owned as this container's child
  // Runs the package requests; stopped first on destruction, while the
  // browser they answer through still exists.
  SerialWorker m_packageWorker;
  // The page's messages in order; last, so that its running job ends
  // before the fields it may touch go.
  StepSequence m_steps;
};
