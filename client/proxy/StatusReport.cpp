/*
 * Assembles the heartbeat JSON from the logged-in user and from facts about this computer and
 * program.
 */
#include "client/proxy/StatusReport.h"

#include "foundation/json/Json.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/OsName.h"
#include "foundation/util/VersionText.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/TextCodec.h"

std::string BuildStatusReport(const sUserDetail& user) {
  Json::Value param(Json::objectValue);
  param["hostName"] = sys::HostName();  // already UTF-8 on this system
  // The system name comes in the ANSI code page and passes through UTF-16 to reach UTF-8.
  param["pcSystem"] = text::Utf8FromUtf16(text::Utf16FromAnsi(GetOsName()));
  // The version is read from the running module's own file.
  param["pcVersion"] = text::Utf8FromCString(GetFileVersionText(GetModulePath()));
  Json::Value report(Json::objectValue);
  report["param"] = param;
  report["studentNo"] = text::Utf8FromCString(user.studentNo);
  report["userId"] = text::Utf8FromCString(user.userIdText);
  report["userName"] = text::Utf8FromCString(user.realName);
  return JsonWriteStyled(report);
}
