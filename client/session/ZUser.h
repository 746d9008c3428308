#pragma once

// ZUser: the exam client's one session object. It holds who is logged in
// (user id, user record, exit password), the work being answered, the
// windows that want to hear about finished uploads, the recorder and MP3
// encoder for spoken answers, and a request queue whose worker thread
// converts and uploads the answer recordings, retrying a failed upload every
// 10 seconds until it succeeds.
//
// Threads: the login steps, window registration and the recording run on
// the UI thread; page tasks read the identity, folders and flags from their
// worker threads; uploads run on the queue's worker.

#include "client/common/ClientMessages.h"
#include "client/record/AnswerAudio.h"
#include "client/record/WorkRecord.h"
#include "client/session/DelayedRequests.h"
#include "client/session/SessionIdentity.h"
#include "client/session/SessionPaths.h"
#include "client/session/sUserDetail.h"
#include "client/settings/ZConfigInfo.h"
#include "foundation/audio/CEncodeMp3.h"
#include "foundation/audio/ZWaveRecorder.h"
#include "foundation/queue/CPackHandle.h"
#include "foundation/queue/CReqPackQueue.h"
#include "platform/text/CString.h"
#include "platform/types.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

// WM_UPLOAD_COMPLETED (client/common/ClientMessages.h) is posted to every
// registered window when an answer upload has finished.

// Queue request: upload one answer; text1 is the answer JSON.
inline constexpr int kRequestUploadAnswer = 103;

class ZUser : public CPackHandle {
 public:
  ZUser();
  ~ZUser() override;
  ZUser(const ZUser&) = delete;
  ZUser& operator=(const ZUser&) = delete;

  // Identity and current work (any thread): the session's SessionIdentity.
  void SetLoggedInUser(const sUserDetail& user) { m_identity.SetLoggedInUser(user); }
  CString GetUserId() const { return m_identity.GetUserId(); }
  CString GetRealName() const { return m_identity.GetRealName(); }
  CString GetExitPassword() const { return m_identity.GetExitPassword(); }
  sUserDetail GetUserDetail() const { return m_identity.GetUserDetail(); }
  void SetWorkId(const CString& workId) { m_identity.SetWorkId(workId); }
  CString GetWorkId() const { return m_identity.GetWorkId(); }
  int GetPackageReadyFlag() const { return m_identity.GetPackageReadyFlag(); }
  void SetPackageReadyFlag(int flag) { m_identity.SetPackageReadyFlag(flag); }

  // Answer uploads not yet finished that hold up the submission of the
  // current work (any thread): every answer recorded in this run, and those
  // an earlier run left for this same work. Answers an earlier run left for
  // another work, or for a work not known then, are sent in the background
  // and hold up nothing.
  int GetUploadsInProgressCount() const;

  // The program's web pages and the downloaded packages (SessionPaths.h).
  static CString GetHtmlFolder() { return ::GetHtmlFolder(); }
  static CString GetExamDataFolder() { return ::GetExamDataFolder(); }

  // The unpacked work of the logged-in student; empty when an id would
  // leave the data folder.
  CString GetStudentDataFolder(const CString& packageId, const CString& versionId,
                               const CString& parentVersionId) const;
  CString GetStudentDataFolder(const WorkRecord& record) const;

  // Windows told about finished uploads (any thread).
  void RegisterWindow(HWND hwnd);
  void UnregisterWindow(HWND hwnd);
  // Posts WM_UPLOAD_COMPLETED to every registered window that still exists,
  // in ascending handle order.
  void BroadcastUploadDone(int id);

  // Where the session shows an error the student must see (a malformed
  // recording request). The main window installs its message box here;
  // until then the text goes to the log. UI thread.
  void SetErrorNotice(std::function<void(const CString&)> notice);

  // Starts recording the answer that the page's request describes, into
  // Audio/<work>_<user>_<uuid>_<time>.wav. Its upload record is written
  // first, so that a later start finds the answer whatever ends this
  // process before the upload is done. False, with `failure` in words for
  // the student, when nothing records (no microphone, a malformed request,
  // a file that cannot be made); nothing of the answer is kept then. UI
  // thread.
  bool StartAnswerRecording(const CString& request, CString& failure);
  // Stops that recording and queues its upload; from now on the answer
  // counts as an upload in progress. An answer that is not whole - its
  // recording ended by itself (HasRecordingFailed) or holds no sound at
  // all - is never reported as an answer: it is deleted with its upload
  // record, and the reason comes back in words for the student (empty when
  // the upload was queued). UI thread.
  CString QueueAnswerUpload();
  // True once the running recording ended by itself: the microphone went
  // away or the disk took no more. Any thread.
  bool HasRecordingFailed() const { return m_recorder.HasFailed(); }
  // Queues again the logged-in student's answers that an earlier run left
  // in Audio (PendingAnswers.h); those of the current work count as uploads
  // in progress at once, so that it cannot be submitted before they have
  // arrived (GetUploadsInProgressCount). Called once
  // the student is logged in for good (the main window), before this run
  // records anything; later calls do nothing. UI thread.
  void ResumePendingUploads();
  // The level of the recording in progress, for the level display.
  int GetRecordingLevel() const;

  // Queue worker: request 103 uploads one answer (text1 the answer JSON,
  // text2 its upload record when known), retried after 10 s. An answer that
  // holds up the current work's submission waits its pause on the worker,
  // in queue order; one that holds up nothing waits it off the worker, so
  // that it never delays today's answers.
  void HandleRequest(CReqPack* request) override;
  // Converts and uploads one answer. True when the request is done (uploaded,
  // malformed, its audio gone, or refused for good by the invigilator
  // machine: its audio and record are then set aside in the student's
  // Audio/unsent, UnsentAnswers.h), false when it must be retried.
  // `recordPath` is the answer's upload record; empty: the one of the
  // current work.
  bool UploadFileByProxy(const CString& request, const CString& recordPath = CString());
  // Success: deletes the uploaded audio and the upload record and takes the
  // key off the in-progress list. Failure: logs the request and writes the
  // upload record unless a readable one is there.
  void WriteUploadRecord(bool success, const CString& request, const sAnswerAudio& answer, const CString& key,
                         const CString& recordPath);

  // The retry pause of a failed upload, in milliseconds (tests shorten it).
  void SetRetryDelayMs(int delayMs) { m_retryDelayMs = delayMs; }

 private:
  // An answer upload not yet finished: `workId` the work it was recorded
  // for, `earlierRun` when an earlier run of the client left it.
  struct UploadInProgress {
    CString key;
    CString workId;
    bool earlierRun = false;
  };

  // Whether `upload` holds up the submission of the work `currentWork`.
  static bool HoldsUpSubmission(const UploadInProgress& upload, const CString& currentWork);
  // Whether the answer of the request text `request` is listed and holds up
  // the current work's submission.
  bool HoldsUpSubmission(const CString& request) const;
  // False when the key was listed already.
  bool AddUploadKey(const CString& key, const CString& workId, bool earlierRun);
  void RemoveUploadKey(const CString& key);
  // Waits the retry pause; false when the session shuts down meanwhile.
  bool WaitBeforeRetry();
  void ShowError(const CString& text);
  // The recording ended by itself (the recorder's message thread).
  void OnRecordingFailed(const CString& reason);
  // Deletes the current answer's audio and upload record: it was never
  // recorded whole. UI thread.
  void DiscardCurrentAnswer(const CString& audioPath);

  SessionIdentity& m_identity;

  mutable std::mutex m_lock;  // guards the uploads list and the window list
  std::vector<UploadInProgress> m_uploadsInProgress;
  std::map<HWND, HWND> m_windows;

  sAnswerAudio m_currentAnswer;  // UI thread
  CString m_currentRecordPath;   // UI thread
  bool m_resumed = false;        // UI thread
  std::function<void(const CString&)> m_errorNotice;

  std::mutex m_shutdownLock;
  std::condition_variable m_shutdownSignal;
  bool m_shuttingDown = false;
  std::atomic<int> m_retryDelayMs{10000};

  ZConfigInfo m_settings;
  ZWaveRecorder m_recorder{[this](const CString& reason) { OnRecordingFailed(reason); }};
  CEncodeMp3 m_encoder;
  CReqPackQueue m_queue;  // its worker uses everything above and m_laterRetries
  DelayedRequests m_laterRetries{m_queue};
};

// The process-wide session, built on first use.
ZUser& TheUser();
