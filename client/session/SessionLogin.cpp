#include "client/session/SessionLogin.h"

#include "client/proxy/ProxyReply.h"
#include "client/proxy/ZProxyProtocol.h"
#include "client/session/SessionIdentity.h"
#include "foundation/log/CLogFile.h"

#include <mutex>

namespace {

struct PendingLogin {
  std::mutex lock;
  CString studentNumber;   // empty: none waits
  bool attempted = false;  // the machine was asked for it at least once
};

PendingLogin& ThePendingLogin() {
  static PendingLogin pending;
  return pending;
}

// Whether the invigilator machine itself answered: a well-formed answer,
// whatever it says. A request that failed on the way (no connection, a
// connection dropped, which comes back as the transport's error text) or a
// reply that is not the machine's answer envelope (a proxy's error page)
// says nothing about the student, and the login is tried again.
bool IsAnswerOfTheMachine(const CString& result) {
  return result != proxy_text::kNoReply && result != proxy_text::kNotJson && result != proxy_text::kBadFormat;
}

// Looks the student up; true when the invigilator machine answered.
bool LookUp(const CString& studentNumber) {
  sUserDetail user;
  const CString result = ZProxyProtocol::GetInstance()->GetUserInfo(studentNumber, user);
  if (result == proxy_text::kSuccess) {
    user.userIdText.Format(u"%lld", static_cast<long long>(user.userId));
    TheSessionIdentity().SetLoggedInUser(user);
    return true;
  }
  return IsAnswerOfTheMachine(result);
}

// Asks for the kept login, if any, under the lock: a first attempt that
// finds the machine down says so, a later one that finds it back says that.
void AttemptPendingLogin(const std::function<void()>& attempted) {
  PendingLogin& pending = ThePendingLogin();
  std::lock_guard guard(pending.lock);
  if (!pending.studentNumber.IsEmpty()) {
    const bool answered = LookUp(pending.studentNumber);
    if (!pending.attempted && !answered) {
      TheLogFile().WriteLine(u"无法连接监考机，稍后重新登录:" + pending.studentNumber);
    } else if (pending.attempted && answered) {
      TheLogFile().WriteLine(u"监考机已连接，重新登录:" + pending.studentNumber);
    }
    pending.attempted = true;
    if (answered) pending.studentNumber.Empty();
  }
  if (attempted) attempted();
}

}  // namespace

void BeginLoginByUserId(const CString& studentNumber) {
  TheSessionIdentity().ClearUserId();
  ZProxyProtocol::DeleteInstance();
  PendingLogin& pending = ThePendingLogin();
  std::lock_guard guard(pending.lock);
  pending.studentNumber = studentNumber;
  pending.attempted = false;
}

void AttemptLoginByUserId(const std::function<void()>& attempted) { AttemptPendingLogin(attempted); }

void LoginByUserId(const CString& studentNumber) {
  BeginLoginByUserId(studentNumber);
  AttemptPendingLogin({});
}

void CompletePendingLogin() { AttemptPendingLogin({}); }

CString ReportUserStatus() { return ZProxyProtocol::GetInstance()->ReportStatus(); }
