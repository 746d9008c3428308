/*
 * Serialises remembered logins to the student's ConfigInfo.json; the destructor calls Save, so
 * destroying the holder rewrites the file from m_logins.
 */
#include "client/settings/ZConfigInfo.h"

#include "client/session/StudentFolders.h"
#include "client/settings/SettingsFile.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/TextCodec.h"

#include <json/value.h>

CString ConfigInfoPath() { return OwnDataFile(DataFolder::Audio, u"ConfigInfo.json"); }

ZConfigInfo::~ZConfigInfo() { Save(); }

void ZConfigInfo::Save() const {
  Json::Value list(Json::arrayValue);
  for (const auto& [key, login] : m_logins) {
    Json::Value entry(Json::objectValue);
    entry["UserName"] = text::Utf8FromCString(login.UserName);
    entry["Pwd"] = text::Utf8FromCString(login.Pwd);
    entry["LastLogTime"] = static_cast<Json::Int64>(login.LastLogTime);
    list.append(entry);
  }
  // With no Audio folder ConfigInfoPath is empty, so ReplaceSettingsFile writes nothing and
  // returns false; the result is ignored.
  ReplaceSettingsFile(ConfigInfoPath(), SubstituteBytes(AnsiStyledJson(list)));
}
