/*
 * Chooses the proxy for a URL either from the machine's Internet Settings in HKLM or from the
 * environment. ReadMachineProxySetting reads the enable flag, the server list and the override
 * list from the registry. MachineProxyFor splits the URL, checks the lowercased host against the
 * ';'-separated overrides and then picks the server for the URL's scheme. ProxyFor chooses between
 * the two sources by whether an invoking user is known.
 */
#include "platform/http/MachineProxy.h"

#include "platform/http/EnvironmentProxy.h"
#include "platform/http/UrlParts.h"
#include "platform/process/UserAccount.h"
#include "platform/registry/RegistryKey.h"
#include "platform/text/TextCodec.h"

namespace http {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Calls `each` for every non-empty part of a ';'-separated list.
template <typename F>
void ForEachPart(std::string_view list, F each) {
  while (!list.empty()) {
    std::size_t semicolon = list.find(';');
    std::string_view part = Trimmed(list.substr(0, semicolon));
    list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
    // Empty parts, such as those from "a;;b" or a trailing ';', are skipped, so `each` never sees
    // an empty entry.
    if (!part.empty()) each(part);
  }
}

bool IsBypassed(std::string_view bypassed, const std::string& host) {
  bool found = false;
  ForEachPart(bypassed, [&](std::string_view entry) {
    std::string pattern = Lower(entry);
    if (pattern == "<local>") {
      found = found || host.find('.') == std::string::npos;
    } else if (pattern.starts_with("*.")) {
      // For "*.corp.example" the suffix kept is ".corp.example", so "a.corp.example" matches but
      // "corp.example" itself does not, being no longer than the suffix.
      std::string_view suffix = std::string_view(pattern).substr(1);
      found = found || (host.size() > suffix.size() && host.ends_with(suffix));
    } else {
      found = found || host == pattern;
    }
  });
  return found;
}

// "host:port" for all schemes, or the entry "<scheme>=host:port" of a list.
std::string ServerFor(std::string_view server, const std::string& scheme) {
  // Without any '=' the whole trimmed value serves every scheme, as with "proxy:8080".
  if (server.find('=') == std::string_view::npos) return std::string(Trimmed(server));
  std::string chosen;
  ForEachPart(server, [&](std::string_view entry) {
    std::size_t equals = entry.find('=');
    // The first entry for the scheme wins. With "http=a:1;https=b:2" an https URL gets "b:2",
    // while a scheme absent from the list gives an empty result, which means a direct connection.
    if (equals != std::string_view::npos && Lower(Trimmed(entry.substr(0, equals))) == scheme && chosen.empty()) {
      chosen = std::string(Trimmed(entry.substr(equals + 1)));
    }
  });
  return chosen;
}

std::string TextValue(const registry::RegistryKey& key, const char16_t* name) {
  registry::RegistryValue value;
  // A missing value or any type other than the two string types reads as empty text.
  if (!key.QueryValue(name, value) || (value.type != REG_SZ && value.type != REG_EXPAND_SZ)) {
    return std::string();
  }
  return text::Utf8FromCString(registry::TextOfValueBytes(value.data));
}

}  // namespace

std::string MachineProxyFor(const MachineProxySetting& setting, std::string_view url) {
  UrlParts parts;
  if (!setting.enabled || SplitUrl(url, parts) != HttpFailure::None) return std::string();
  if (IsBypassed(setting.bypassed, Lower(parts.host))) return std::string();
  return ServerFor(setting.server, parts.scheme);
}

MachineProxySetting ReadMachineProxySetting() {
  MachineProxySetting setting;
  registry::RegistryKey key;
  if (!key.Open(registry::Hive::LocalMachine, kMachineProxyKeyPath)) return setting;
  registry::RegistryValue enable;
  // ProxyEnable counts as on only when it is a 4-byte REG_DWORD with some nonzero byte; a missing
  // value, another type or size, or zero leaves the proxy disabled.
  setting.enabled = key.QueryValue(u"ProxyEnable", enable) && enable.type == REG_DWORD && enable.data.size() == 4 &&
                    enable.data != std::string(4, '\0');
  setting.server = TextValue(key, u"ProxyServer");
  setting.bypassed = TextValue(key, u"ProxyOverride");
  return setting;
}

std::string ProxyFor(std::string_view url) {
  // A process with an invoking user takes no proxy from its environment, so variables inherited
  // from the caller cannot choose where its traffic goes.
  if (process::InvokingUser()) return MachineProxyFor(ReadMachineProxySetting(), url);
  return EnvironmentProxyFor(url);
}

}  // namespace http
