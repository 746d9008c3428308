/*
 * Keeps the logged-in student, user id, exit password, current work and package flag behind one
 * mutex. Every getter returns a copy taken under that lock, so another thread never sees a
 * half-written value.
 */
#include "client/session/SessionIdentity.h"

void SessionIdentity::SetLoggedInUser(const sUserDetail& user) {
  std::lock_guard<std::mutex> guard(m_lock);
  // All three are written under one lock, so a reader never pairs the user id of one login with
  // the password of another.
  m_user = user;
  m_userId = user.userIdText;
  m_exitPassword = user.passWord;
}

void SessionIdentity::ClearUserId() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Only the id is emptied; the user record and exit password stay until the next login.
  m_userId.Empty();
}

CString SessionIdentity::GetUserId() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_userId;
}

CString SessionIdentity::GetRealName() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_user.realName;
}

CString SessionIdentity::GetExitPassword() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_exitPassword;
}

sUserDetail SessionIdentity::GetUserDetail() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_user;
}

void SessionIdentity::SetWorkId(const CString& workId) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_workId = workId;
}

CString SessionIdentity::GetWorkId() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_workId;
}

int SessionIdentity::GetPackageReadyFlag() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_packageReady;
}

void SessionIdentity::SetPackageReadyFlag(int flag) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_packageReady = flag;
}

SessionIdentity& TheSessionIdentity() {
  static SessionIdentity identity;
  return identity;
}
