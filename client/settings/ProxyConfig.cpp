/*
 * Reads the proxy settings in two layers, the installed ProxyConfigInfo.json first and then the
 * student's own copy over it, and writes only the student's copy. ReadKeys runs once per file, so
 * a key in the student's file overrides the installed one, and a key missing there keeps the
 * earlier value.
 */
#include "client/settings/ProxyConfig.h"

#include "client/record/JsonValueText.h"
#include "client/session/StudentFolders.h"
#include "client/settings/SettingsFile.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"

namespace {

bool ReadText(const Json::Value& root, const char* key, CString& out) {
  std::string value;
  if (!MemberText(root, key, value)) return false;
  out = text::CStringFromUtf8(value);
  return true;
}

// An absent key leaves `out` unchanged.
void ReadDecimal(const Json::Value& root, const char* key, int& out) {
  std::string value;
  if (MemberText(root, key, value)) out = LeadingDecimal(value);
}

// The keys of `root` over the record: a key the file lacks leaves its field.
void ReadKeys(const Json::Value& root, sProxyConfig& config) {
  ReadText(root, "ServerIP", config.ServerIP);
  ReadText(root, "ServerPort", config.ServerPort);
  ReadDecimal(root, "EnableProxy", config.EnableProxy);
  ReadText(root, "ServerAPIIP", config.ServerAPIIP);
  ReadText(root, "ServerAPIPort", config.ServerAPIPort);
  ReadDecimal(root, "NetMode", config.NetMode);
}

}  // namespace

CString ProxyConfigInfoPath() { return GetModuleDir() + u"/ProxyConfigInfo.json"; }

CString StudentProxyConfigPath() { return OwnDataFile(DataFolder::Audio, u"ProxyConfigInfo.json"); }

sProxyConfig ReadProxyConfig() {
  sProxyConfig config;
  Json::Value root;
  if (ReadSettingsJson(ProxyConfigInfoPath(), root)) ReadKeys(root, config);
  const CString own = StudentProxyConfigPath();
  Json::Value student;
  // An empty path (no Audio folder) skips the student layer, so the installed values stand alone.
  if (!own.IsEmpty() && ReadSettingsJson(own, student)) ReadKeys(student, config);
  return config;
}

CString ReadExitPassword() {
  CString password;
  Json::Value root;
  if (ReadSettingsJson(ProxyConfigInfoPath(), root)) ReadText(root, "exitPwd", password);
  return password;
}

void WriteProxyConfig(const sProxyConfig& config) {
  // Only two keys are written, so the student's file never carries ServerIP, ports or NetMode; on
  // reading, those keep coming from the installed file.
  Json::Value root(Json::objectValue);
  root["EnableProxy"] = config.EnableProxy;
  root["ServerAPIIP"] = text::Utf8FromCString(config.ServerAPIIP);
  ReplaceSettingsFile(StudentProxyConfigPath(), AnsiStyledJson(root));
}
