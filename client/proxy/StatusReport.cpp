#include "client/proxy/StatusReport.h"

#include "foundation/json/Json.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/OsName.h"
#include "foundation/util/TextConversion.h"
#include "foundation/util/VersionText.h"
#include "platform/system/SystemInfo.h"

std::string BuildStatusReport(const sUserDetail& user) {
  Json::Value param(Json::objectValue);
  param["hostName"] = sys::HostName();  // already UTF-8 on this system
  param["pcSystem"] = Utf8FromAnsi(GetOsName());
  param["pcVersion"] = Utf8FromWString(GetFileVersionText(GetModulePath()).Str());
  Json::Value report(Json::objectValue);
  report["param"] = param;
  report["studentNo"] = Utf8FromWString(user.studentNo.Str());
  report["userId"] = Utf8FromWString(user.userIdText.Str());
  report["userName"] = Utf8FromWString(user.realName.Str());
  return JsonWriteStyled(report);
}
