#pragma once

// ZUpdateObj: the updater's engine. The update window starts it when the user
// confirms; it then runs on its request queue's worker: looks up the agent's
// mirror, decides the update kind from the version description and runs one
// of four paths - forced or optional, file by file from the file list or as
// one setup package. It reports to the window only by posted messages
// (WM_UPDATE_PROGRESS, WM_UPDATE_DONE).
//
// The updater's window comes only once no user runs the exam client, so an
// update the user confirms is carried out at once, optional or forced: the
// files are put in place, or the setup package is run. The optional paths
// differ only in what follows: the client is not restarted, and the window
// closes on WM_UPDATE_DONE. When no newer version is known, nothing is done.
//
// Every file fetched is checked against the MD5 of the file list before it is
// used, and file-list paths are accepted only inside the installation folder.
// Both file-by-file paths stage every file before they replace any
// (StagedReplacement.h), and a replacement an earlier run left half done is
// completed before anything else.
// Every download stops at the size the documents list for it. A setup
// package is started only when its download is complete, of the listed size,
// and known to be the maker's: its MD5 is the one the version description
// gives (attribute "MD5" of SetupPackURL), or, when the description gives
// none, it came over HTTPS with the server's certificate checked.
//
// One process-wide object (TheUpdateObj). GetUpdateKind also runs on the UI
// thread, before a request is handled; the cached installation folder is
// written without a lock for that reason only.

#include <atomic>
#include <mutex>
#include <vector>

#include "foundation/queue/CPackHandle.h"
#include "foundation/queue/CReqPackQueue.h"
#include "platform/download/ZDownLoadNotify.h"
#include "platform/text/CString.h"
#include "platform/types.h"
#include "platform/window/Window.h"
#include "updater/documents/UpdateInfo.h"

class ZUpdateObj : public CPackHandle, public ZDownLoadNotify {
 public:
  ZUpdateObj() = default;
  ~ZUpdateObj() override;

  // Remembers the window (the first one given stays), starts the worker and
  // queues one update request. UI thread. The messages go through the
  // function taken here, in the window's code: the command words, which use
  // this engine without a window, do not load the GUI libraries.
  void Start(HWND window) { Start(window, &PostMessage); }
  void Start(HWND window, bool (*post)(HWND, UINT, WPARAM, LPARAM));

  // Fetches the version description into `info`, reads the installed
  // client's version into `current` and compares: kNoUpdate, kOptionalUpdate
  // or kForcedUpdate.
  int GetUpdateKind(UpdateInfo& info, CString& current);

  // The installation folder: what follows "AppPath=" on the command line, else
  // the updater's own folder. Cached after the first call.
  CString GetAppPath();
  // Installation folder + "/" + the client's executable name ("appname").
  CString GetAppExePath();
  // The client's file version ("1, 3, 55, 0" reads "1.03.055.00"); empty, and
  // logged, when it cannot be read.
  CString GetCurrentVersion(const CString& path);

  // The command line GetAppPath reads; the process's own by default.
  void SetCommandLine(const CString& commandLine) { m_commandLine = commandLine; }

  // The four paths; each receives its own copy of the record. The forced
  // file-by-file path fetches every file even after a failure (each one is
  // logged); the optional one stops at the first.
  int ForcedIncrementalUpdate(UpdateInfo info);
  int IncrementalUpdate(UpdateInfo info);
  void ForcedFullUpdate(UpdateInfo info);
  int FullUpdate(UpdateInfo info);

  // File-list download addresses name the default update server; the agent's
  // mirror + "/update" takes its place.
  CString RewriteDownloadUrl(const CString& url) const;

  // Puts in place what a run killed while it replaced installed files left
  // staged (see StagedReplacement.h); logged when it cannot.
  void FinishInterruptedReplacement();

  // Ends the process at once with `exitCode` when an update request is
  // being handled: closing the window abandons a download. A replacement of
  // installed files in progress is completed first, and a fresh work folder
  // is removed (RemoveFreshWorkFolder). Returns when nothing runs. UI thread.
  void EndAbandoningWork(int exitCode);

  // The end of a run that nothing abandoned: waits until a setup package
  // the run started has ended (it may lie in a fresh work folder), then
  // removes a fresh work folder. UI thread, once the window has closed.
  void FinishRun();

  // CPackHandle
  void HandleRequest(CReqPack* request) override;

  // ZDownLoadNotify: package progress goes to the window.
  void OnDownloadProgress(INT64 id, int done, int total) override;
  void OnDownloadFinished(INT64 id) override;
  void OnDownloadFailed(INT64 id) override;

 protected:
  // Ends the process after the forced file-by-file update; tests replace it.
  virtual void EndProcess(int exitCode);

  // Stops the worker once the request it runs has ended, handling no other
  // (see CPackHandle.h). A derived engine calls it first in its destructor,
  // while its own members and overrides are still there for that request.
  void StopWorker() { m_queue.Stop(); }

 private:
  // The entries of the file list that differ from the installation, with their
  // checked relative paths; refused entries are logged and dropped.
  std::vector<UpdateFileInfo> FilesToFetch();
  // Stages the files that differ and puts them in place; 1 when the
  // installation is new, 0 when it stays as it was (or is completed at the
  // next start).
  int ReplaceInstalledFiles(bool stopAtFirstFailure);
  // Downloads the setup package and starts it; false when it was not started.
  bool RunSetupPackage(const UpdateInfo& info);
  CString FileUrlOf(const UpdateFileInfo& entry) const;
  // Downloads the setup package into the package folder; its path, or empty.
  CString DownloadSetupPackage(const UpdateInfo& info);
  // The setup package, as root.
  void StartProgram(const CString& path);
  // The exam client after a forced update, as the user who started the
  // updater (PKEXEC_UID or SUDO_UID) when it runs as root for someone.
  void StartClient(const CString& path);
  void Post(UINT message, WPARAM wParam, LPARAM lParam);

  CString m_appPath;
  CString m_commandLine;
  HWND m_window = nullptr;
  bool (*m_post)(HWND, UINT, WPARAM, LPARAM) = nullptr;
  std::atomic<bool> m_busy{false};
  // The setup package this run started, 0 when none; set on the worker.
  std::atomic<pid_t> m_startedPackage{0};
  // Held while installed files are put in place.
  std::mutex m_replacing;
  CReqPackQueue m_queue;
};

// The process-wide engine.
ZUpdateObj& TheUpdateObj();
