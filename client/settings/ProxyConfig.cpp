#include "client/settings/ProxyConfig.h"

#include "client/record/JsonValueText.h"
#include "client/settings/ExitPassword.h"
#include "client/settings/SettingsFile.h"
#include "foundation/util/ModulePath.h"
#include "platform/text/TextCodec.h"

namespace {

bool ReadText(const Json::Value& root, const char* key, CString& out) {
  std::string value;
  if (!MemberText(root, key, value)) return false;
  out = CString(text::Utf16FromUtf8(value));
  return true;
}

void ReadDecimal(const Json::Value& root, const char* key, int& out) {
  std::string value;
  if (MemberText(root, key, value)) out = LeadingDecimal(value);
}

}  // namespace

CString ProxyConfigInfoPath() { return GetModuleDir() + u"/ProxyConfigInfo.json"; }

sProxyConfig ReadProxyConfig() {
  sProxyConfig config;
  Json::Value root;
  if (!ReadSettingsJson(ProxyConfigInfoPath(), root)) return config;
  ReadText(root, "ServerIP", config.ServerIP);
  ReadText(root, "ServerPort", config.ServerPort);
  ReadDecimal(root, "EnableProxy", config.EnableProxy);
  ReadText(root, "ServerAPIIP", config.ServerAPIIP);
  ReadText(root, "ServerAPIPort", config.ServerAPIPort);
  ReadDecimal(root, "NetMode", config.NetMode);
  return config;
}

CString ReadExitPassword() {
  CString password;
  Json::Value root;
  if (ReadSettingsJson(ProxyConfigInfoPath(), root)) ReadText(root, "exitPwd", password);
  return password;
}

void WriteProxyConfig(const sProxyConfig& config) {
  Json::Value root;
  if (!ReadSettingsJson(ProxyConfigInfoPath(), root) || !root.isObject()) {
    root = Json::Value(Json::objectValue);
  }
  root["EnableProxy"] = config.EnableProxy;
  root["ServerAPIIP"] = text::Utf8FromUtf16(config.ServerAPIIP.Str());
  root["ServerAPIPort"] = text::Utf8FromUtf16(config.ServerAPIPort.Str());
  if (!root.isMember("exitPwd")) {
    const CString fallback = DefaultExitPassword();
    if (!fallback.IsEmpty()) root["exitPwd"] = text::Utf8FromUtf16(fallback.Str());
  }
  ReplaceSettingsFile(ProxyConfigInfoPath(), AnsiStyledJson(root));
}
