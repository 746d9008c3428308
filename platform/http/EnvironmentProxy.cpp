/*
 * Picks a proxy for a URL from environment variables. The URL is split, and its lowercased host is
 * checked against no_proxy (or NO_PROXY). Then the scheme's own variable is read, falling back to
 * all_proxy and then ALL_PROXY, with every lookup reading the environment afresh.
 */
#include "platform/http/EnvironmentProxy.h"

#include <cstdlib>

#include "platform/http/UrlParts.h"

namespace http {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    // Only ASCII letters are shifted ('A' + 32 is 'a'), so the bytes of UTF-8 names stay as they
    // are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// no_proxy: a comma-separated list of host names or domain suffixes; "*"
// exempts every host.
bool ExemptedByNoProxy(const std::string& host) {
  std::string list = Variable("no_proxy");
  // NO_PROXY is read only when no_proxy is unset or empty, so a non-empty lower-case list wins
  // outright.
  if (list.empty()) list = Variable("NO_PROXY");
  std::string_view rest = list;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string entry = LowerAscii(std::string(Trimmed(rest.substr(0, comma))));
    // With no comma left, the entry just taken was the last one; for example, "a, .b.com" yields
    // "a" and then "b.com" once the leading dot is removed.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (entry.empty()) continue;
    if (entry == "*") return true;
    if (entry.front() == '.') entry.erase(0, 1);
    if (host == entry) return true;
    if (host.size() > entry.size() && host.compare(host.size() - entry.size(), entry.size(), entry) == 0 &&
        host[host.size() - entry.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string EnvironmentProxyFor(std::string_view url) {
  UrlParts parts;
  if (SplitUrl(url, parts) != HttpFailure::None) return {};
  if (ExemptedByNoProxy(LowerAscii(parts.host))) return {};
  // Like curl, the upper-case HTTP_PROXY is not honoured: CGI programs get it
  // from a request header.
  std::string proxy = parts.scheme == "https" ? Variable("https_proxy") : Variable("http_proxy");
  // HTTPS_PROXY is consulted only for https URLs; an http URL without http_proxy falls straight
  // through to all_proxy and then ALL_PROXY.
  if (proxy.empty() && parts.scheme == "https") proxy = Variable("HTTPS_PROXY");
  if (proxy.empty()) proxy = Variable("all_proxy");
  if (proxy.empty()) proxy = Variable("ALL_PROXY");
  return proxy;
}

}  // namespace http
