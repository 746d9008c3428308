#pragma once

// ZWebPage: the exam client's page host. The container that the main window
// shows as tab 0: it holds the browser control with the exam web pages,
// receives every page message (WM_COPYDATA from the page bridge) through its
// paint manager's message filter, and dispatches it by message type to the
// request handlers: the page's media requests (handed to the main window),
// its requests to the invigilator machine (run on a one-shot worker task
// while the UI thread waits), the work data, the submission and the progress.
// It also loads the start page, passes finished answer uploads on to the
// page, downloads work packages with Wget and keeps the record of the
// current work.
//
// Threads: the UI thread, except the static proxy-method worker and what it
// calls (marked below), which run while the UI thread waits for them and so
// may touch the public fields without a lock. The exceptions are the
// requests about the work package ("getexam", "isresource"): asking the
// invigilator machine, starting Wget, digesting and unpacking a package of
// hundreds of megabytes would keep the window from answering for up to
// seconds, so they run one after the other on the page host's package
// worker while the window goes on, touch none of the fields, and answer the
// page when they are done. Work on the package files takes the package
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
  // Every message of the main window: focus, page messages (WM_COPYDATA with
  // wParam 1981 or 1982), WM_WEBPAGE_LOAD and WM_UPLOAD_COMPLETED.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Starts or finishes the download of the work package named by the last
  // path part of `url` into `folder`: reports a present package once (when
  // it matches `md5` and is an acceptable archive; a refused one is deleted
  // and downloaded again), gives a finished download file the package's
  // name, or starts Wget - unless one already downloads this package - and
  // returns once it runs. `cId` and `versionId` are not used. Waits for a
  // worker task of its own; called by the main window and by the
  // proxy-method worker.
  void DownloadPackage(const CString& url, const CString& folder, const CString& cId,
                       const CString& versionId, const CString& md5);

  ZCefBrowerUI* GetBrowser() const { return m_browser; }

  // Raised by every heartbeat that got no answer; the main window reads and
  // resets it.
  int m_heartbeatFailureCount = 0;
  bool m_pageHasSpoken = false;  // a page of ours sent its first message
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
  // Page messages.
  LRESULT JSRequest(const COPYDATASTRUCT* data);
  void DispatchPageMessage(int type, const CString& param);
  void LoadData();
  void addCompletedArr(int n, int id);
  void OnMediaRequest(const CString& param);

  // Requests to the invigilator machine (type 400).
  void OnProxyRequest(const CString& param);
  // Worker thread: one proxy method, answered through the page's callback.
  static int DoProxyMethod(ZWebPage* page, CString param, int& result, int unused);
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
  void SubmitWork(const CString& param);
  static int SubmitTask(CString body, int moduleId, CString& result, Json::Value& reply);
  void CacheProgress(const CString& param);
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
};
