/*
 * Decides whether typed text opens the exit: a logged-in student's own password, otherwise the
 * installed "exitPwd", otherwise the ClientSettings.json default, otherwise the built-in one.
 */
#include "client/settings/ExitPassword.h"

#include "client/record/JsonValueText.h"
#include "client/settings/ProxyConfig.h"
#include "client/settings/SettingsFile.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"

CString ClientSettingsPath() { return GetModuleDir() + u"/ClientSettings.json"; }

CString DefaultExitPassword() {
  Json::Value root;
  std::string password;
  if (!ReadSettingsJson(ClientSettingsPath(), root) || !MemberText(root, "defaultExitPwd", password)) {
    return kBuiltInDefaultExitPassword;
  }
  return text::CStringFromUtf8(password);
}

bool IsExitPasswordAccepted(const CString& typed, const CString& sessionUserId, const CString& sessionPassword) {
  // A logged-in student never falls back to the installed or default password, even when his own
  // is empty.
  if (!sessionUserId.IsEmpty()) return !sessionPassword.IsEmpty() && typed == sessionPassword;
  CString expected = ReadExitPassword();
  if (expected.IsEmpty()) expected = DefaultExitPassword();
  return !expected.IsEmpty() && typed == expected;
}
