#include "client/session/SessionLogin.h"

#include "client/proxy/ZProxyProtocol.h"
#include "client/session/SessionIdentity.h"

void LoginByUserId(const CString& studentNumber) {
  TheSessionIdentity().ClearUserId();
  ZProxyProtocol::DeleteInstance();
  sUserDetail user;
  if (ZProxyProtocol::GetInstance()->GetUserInfo(studentNumber, user) != u"success") return;
  user.userIdText.Format(u"%lld", static_cast<long long>(user.userId));
  TheSessionIdentity().SetLoggedInUser(user);
}

CString ReportUserStatus() { return ZProxyProtocol::GetInstance()->ReportStatus(); }
