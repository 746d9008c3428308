#pragma once

// ProtConfig: where the agent service lies ("Prot.json" beside the updater
// overrides the built-in gateway addresses) and which mirror the last
// successful agent lookup named. The process-wide instance is made on first
// use and lives until the process ends; the lookup runs only on the update
// engine's worker thread.

#include "platform/text/CString.h"

struct AgentInfo {
  CString brandId;
  CString mirror;  // base URL of the mirror that serves this installation
  CString key;     // a credential: never logged
};

class ProtConfig {
 public:
  static constexpr char16_t kDefaultAgentUrl[] = u"https://api.lumova.example/gateway/v1";
  static constexpr char16_t kDefaultLoginServerUrl[] = u"https://api.lumova.example/gateway";

  ProtConfig() = default;

  // The instance; the first call loads "Prot.json" from the executable's folder.
  static ProtConfig& GetInstance();

  // Reads "<folder>/Prot.json" (UTF-8, with or without byte-order mark); a
  // member present replaces its address, even with an empty text.
  void LoadFrom(const CString& folder);

  // Asks the agent service for this installation's mirror: "success" (the
  // information then lands in `info` and here), or the server's message, or
  // "连接服务器失败", "JSON解析失败", "服务器应答格式错误".
  CString ConnectAgent(AgentInfo& info);

  AgentInfo GetAgentInfo() const { return m_agentInfo; }
  const CString& GetAgentUrl() const { return m_agentUrl; }
  const CString& GetLoginServerUrl() const { return m_loginServerUrl; }

 private:
  CString m_agentUrl = kDefaultAgentUrl;
  CString m_loginServerUrl = kDefaultLoginServerUrl;
  AgentInfo m_agentInfo;
};

// The reply as written to the log: the agent's "key" masked.
std::string AgentReplyForLog(const std::string& reply);
