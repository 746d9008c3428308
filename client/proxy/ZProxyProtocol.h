#pragma once

// ZProxyProtocol: the exam client's only client of the invigilator machine's
// "/proxy/" HTTP service. It forms the base address from
// ProxyConfigInfo.json, builds each request, sends it, checks the answer and
// returns a result text: "success" or an error text to show or log.
//
// Every operation is synchronous and runs on its caller's thread with its
// own request objects, so several may run at once. The user id in the
// queries is the exam session's (ZUser::GetUserId). Query values that come
// from outside are percent-encoded.

#include "client/record/AnswerAudio.h"
#include "client/session/sUserDetail.h"
#include "platform/text/CString.h"

#include <json/value.h>
#include <memory>
#include <mutex>
#include <string>

class ZProxyProtocol {
 public:
  // The process-wide instance, created (and the settings read) on first use.
  // The shared pointer keeps it alive for a caller even when another thread
  // deletes the instance meanwhile. Any thread.
  static std::shared_ptr<ZProxyProtocol> GetInstance();
  // Forgets the instance; the next GetInstance reads the settings again.
  // Any thread.
  static void DeleteInstance();
  // "http://<ServerAPIIP>:<ServerAPIPort>" of the last instance created.
  static CString GetApiBaseUrl();

  ~ZProxyProtocol() = default;
  ZProxyProtocol(const ZProxyProtocol&) = delete;
  ZProxyProtocol& operator=(const ZProxyProtocol&) = delete;

  // The student's user information by student number; fills `user` from
  // "data" on success (all but userIdText).
  CString GetUserInfo(const CString& studentNumber, sUserDetail& user);
  // Heartbeat: the session's student and this computer.
  CString ReportStatus();
  CString UpdateStatusCode(int code);
  CString UpdateIsDownload(int code);
  CString UpdateIsFinish(int code);
  CString Connect();
  // `works` becomes the answer's "data" on success.
  CString GetUserWorks(Json::Value& works);
  // `status` becomes "data"."examStatus" (203: the exam is over), 0 on any
  // failure.
  CString GetExamStatus(int& status);
  CString UpdateProgress(const CString& progress);
  // The download URL of a package through the invigilator machine; no
  // request is made.
  CString GetPackageUrl(const CString& fileName);
  // Posts the answer's audio file with its scoring data as multipart form
  // data. Removes every blank from the answer's UUID. `refusedForGood`, when
  // given, tells whether the invigilator machine refused this answer for
  // good (IsRefusalForGood), so that sending it again is pointless.
  CString UploadListenFile(sAnswerAudio& answer, bool* refusedForGood = nullptr);
  // Submissions of the page's work JSON; `reply` becomes the answer's "data"
  // on success. A body that is not JSON is refused without a request.
  CString SubmitListenSpeak(const CString& body, Json::Value& reply);
  CString SubmitWork(const CString& body, Json::Value& reply);

 private:
  ZProxyProtocol() = default;
  void Init();

  CString Url(const char16_t* pathAndQuery) const;
  // GET with fallback of path + "?userId=<session user>", logged after logHead.
  std::string GetForUser(const char16_t* path, const char16_t* logHead) const;
  CString UpdateUserState(const char16_t* path, const char16_t* key, int code);
  CString Submit(const CString& body, Json::Value& reply, const char16_t* path, const char16_t* before,
                 const char16_t* after);

  // Written only by Init, before the instance is shared.
  CString m_apiAddress;
  CString m_apiPort;
  CString m_programVersion;
  CString m_baseUrl;
};
