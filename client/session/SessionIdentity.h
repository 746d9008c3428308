#pragma once

// Who is logged in to this exam session and which work is being answered:
// the part of the session that the API client and the page tasks read from
// any thread. The session object (ZUser) offers it under its own names.

#include "client/session/sUserDetail.h"
#include "platform/text/CString.h"

#include <mutex>

class SessionIdentity {
 public:
  // A successful login: the record with its user id text, that text as the
  // session's user id, and the record's passWord as the exit password.
  void SetLoggedInUser(const sUserDetail& user);
  void ClearUserId();
  // Decimal user id; empty before a login.
  CString GetUserId() const;
  CString GetRealName() const;
  // The student's own exit password; empty before a login.
  CString GetExitPassword() const;
  sUserDetail GetUserDetail() const;

  void SetWorkId(const CString& workId);
  CString GetWorkId() const;

  // 0 until the page host has reported the package as ready.
  int GetPackageReadyFlag() const;
  void SetPackageReadyFlag(int flag);

 private:
  mutable std::mutex m_lock;
  CString m_exitPassword;
  int m_packageReady = 0;
  CString m_userId;
  sUserDetail m_user;
  CString m_workId;
};

// The process-wide identity. Any thread.
SessionIdentity& TheSessionIdentity();
