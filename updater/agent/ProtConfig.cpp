/*
 * Holds the agent service's address (built in, or overridden from Prot.json) and the mirror
 * information from the last successful agent lookup. ConnectAgent sends its GET through
 * AgentHttpGet and writes both the request and the reply to the log, with the agent's key masked.
 * The reply is then checked step by step, and each failed step returns its own fixed text.
 */
#include "updater/agent/ProtConfig.h"

#include "foundation/json/Json.h"
#include "foundation/log/CLogFile.h"
#include "foundation/util/TextConversion.h"
#include "updater/agent/AgentHttpGet.h"
#include "setup_common/program/SetupProcess.h"
#include "setup_common/program/SetupText.h"

namespace {

constexpr char16_t kSuccess[] = u"success";
constexpr char16_t kConnectFailed[] = u"连接服务器失败";
constexpr char16_t kJsonFailed[] = u"JSON解析失败";
constexpr char16_t kBadReply[] = u"服务器应答格式错误";
constexpr char kMaskedKey[] = "******";

CString Utf8Text(const Json::Value& object, const char* key) {
  return CString(WStringFromUtf8(JsonString(object, key)));
}

}  // namespace

ProtConfig& ProtConfig::GetInstance() {
  // A function-local static is initialised only once even when several threads make the first call
  // together, and the object is never destroyed.
  static ProtConfig* instance = [] {
    auto* config = new ProtConfig;  // never destroyed: the worker may still use it at exit
    config->LoadFrom(GetExeFolder());
    return config;
  }();
  return *instance;
}

void ProtConfig::LoadFrom(const CString& folder) {
  std::string text = ReadTextFileAsAnsi(folder + u"/Prot.json");
  Json::Value root;
  // When the file is missing or unparsable, the built-in addresses stay in place.
  if (!JsonParse(text, root) || !root.isObject()) return;
  if (root.isMember("AgentUrl")) m_agentUrl = CString(WStringFromAnsi(JsonString(root, "AgentUrl")));
  if (root.isMember("LoginServerUrl")) m_loginServerUrl = CString(WStringFromAnsi(JsonString(root, "LoginServerUrl")));
}

std::string AgentReplyForLog(const std::string& reply) {
  Json::Value root;
  if (!JsonParse(reply, root) || !root.isObject()) return reply;
  // On a reply without "data", this adds a null member to the local copy only; the original text
  // is returned unchanged.
  Json::Value& data = root["data"];
  if (!data.isObject() || !data.isMember("key")) return reply;
  // For example, {"data":{"key":"abc","mirror":"m"}} is logged with "key":"******"; the compact
  // rewrite can change the spacing of the text.
  data["key"] = kMaskedKey;
  return JsonWriteCompact(root);
}

CString ProtConfig::ConnectAgent(AgentInfo& info) {
  CString url = m_agentUrl + u"/connectagent";
  TheLogFile().WriteLine(u"获取代理信息:" + url);
  std::string reply = AgentHttpGet(url);
  TheLogFile().WriteLine(u"获取代理信息结果:" + CString(WStringFromUtf8(AgentReplyForLog(reply))));
  // A failed AgentHttpGet still returns its result text, so the reply is empty only when that text
  // was empty too.
  if (reply.empty()) return kConnectFailed;
  Json::Value root;
  // The "Token失效" text from AgentHttpGet is not JSON, so an invalid token ends here as "JSON解析失败".
  if (!JsonParse(reply, root) || !root.isObject()) return kJsonFailed;
  if (!root.isMember("ret") || !root.isMember("errcode") || !root.isMember("msg")) return kBadReply;
  int ret = JsonInt(root, "ret");
  int errcode = JsonInt(root, "errcode");
  CString message = Utf8Text(root, "msg");
  // Success needs errcode 0, ret equal to it (so 0), and msg exactly "success". For example, ret
  // 0, errcode 0, msg "ok" returns "ok".
  if (errcode != 0 || ret != errcode || message != kSuccess) return message;
  const Json::Value& data = JsonMember(root, "data");
  if (data.isNull()) return kBadReply;
  info.brandId = Utf8Text(data, "brandid");
  info.mirror = Utf8Text(data, "mirror");
  info.key = Utf8Text(data, "key");
  // The stored copy is replaced only on success, so a failed lookup keeps the previous mirror.
  m_agentInfo = info;
  return kSuccess;
}
