#pragma once

// The proxy of the machine, for programs that run as root for someone else
// (through pkexec or sudo). Their environment may still carry what the
// caller set (sudo keeps proxy variables on some systems), so such a program
// never takes a proxy from it: the machine's setting is what an
// administrator wrote into HKLM, which only root may change - the
// per-machine Internet Settings of Windows: "ProxyEnable" (REG_DWORD, 1 to
// use a proxy), "ProxyServer" ("host:port" for every scheme, or
// "http=host:port;https=host:port") and "ProxyOverride" (hosts reached
// directly, separated by ';': a name, "*.domain", or "<local>" for names
// without a dot). Safe on any thread.

#include <string>
#include <string_view>

namespace http {

// The key that holds the machine's proxy setting.
inline constexpr char16_t kMachineProxyKeyPath[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

struct MachineProxySetting {
  bool enabled = false;
  std::string server;    // ProxyServer
  std::string bypassed;  // ProxyOverride
};

// The proxy the setting names for `url` ("host:port"), or empty for a direct
// connection.
std::string MachineProxyFor(const MachineProxySetting& setting, std::string_view url);

// The setting as HKLM holds it now; disabled when the key or a value is
// missing.
MachineProxySetting ReadMachineProxySetting();

// The proxy this process uses for `url`: as root for an invoking user
// (process::InvokingUser) the machine's (ReadMachineProxySetting), otherwise
// the one the environment names (EnvironmentProxyFor) - the environment of a
// user, or of root started by root, is that user's own.
std::string ProxyFor(std::string_view url);

}  // namespace http
