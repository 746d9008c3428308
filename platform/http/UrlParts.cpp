/*
 * Splits http and https URLs into scheme, host, port and path, splits a raw header block into
 * lines, and tells whether a host is an IP address literal. SplitUrl lowercases the scheme, drops
 * anything up to the last '@' in the authority, and unwraps a bracketed IPv6 host. It then fills
 * in the scheme's default port and strips the fragment, leaving "/" when no path is given.
 */
#include "platform/http/UrlParts.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace http {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

bool ParsePort(std::string_view text, std::uint16_t& port) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits forming a number from 1 to 65535: "8080" passes, while "80x",
  // "0" and "70000" fail.
  if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

bool HasBadHostCharacter(std::string_view host) {
  return std::any_of(host.begin(), host.end(), [](unsigned char c) {
    // Control bytes, space, DEL and characters that would end the authority or mark user info are
    // refused in a host.
    return c <= ' ' || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@' || c == 0x7F;
  });
}

}  // namespace

HttpFailure SplitUrl(std::string_view url, UrlParts& out) {
  size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return HttpFailure::InvalidUrl;
  std::string scheme = Lower(url.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return HttpFailure::UnsupportedScheme;

  std::string_view rest = url.substr(schemeEnd + 3);
  size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view path = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // rfind takes the last '@', so the authority "a@b@host:8080" becomes "host:8080".
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);

  std::string_view host = authority;
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return HttpFailure::InvalidUrl;
    // For "[::1]:8443" the host is "::1" and portText is "8443"; anything after ']' other than
    // ":port" is invalid.
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return HttpFailure::InvalidUrl;
      portText = after.substr(1);
    }
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    portText = authority.substr(colon + 1);
  }
  if (host.empty() || HasBadHostCharacter(host)) return HttpFailure::InvalidUrl;

  std::uint16_t port = scheme == "https" ? 443 : 80;
  if (!portText.empty() && !ParsePort(portText, port)) return HttpFailure::InvalidUrl;
  // A path that is only a fragment, such as "#top", becomes empty and so ends up as "/".
  if (path.size() > 0 && path.front() == '#') path = {};
  if (size_t hash = path.find('#'); hash != std::string_view::npos) path = path.substr(0, hash);

  out.scheme = scheme;
  out.host = std::string(host);
  out.port = port;
  out.path = path.empty() ? std::string("/") : std::string(path);
  if (out.path.front() == '?') out.path.insert(out.path.begin(), '/');
  return HttpFailure::None;
}

std::vector<std::string> SplitHeaderBlock(std::string_view block) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Using <= lets the piece after a final '\n' be read too; that empty piece has no ':' and is
  // dropped, as are the status line and blank lines.
  while (start <= block.size()) {
    size_t end = block.find('\n', start);
    std::string_view line = block.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find(':') != std::string_view::npos) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

bool IsAddressLiteral(std::string_view host) {
  const std::string text(host);
  unsigned char address[sizeof(in6_addr)];
  // inet_pton returns 1 only for a complete valid address of its family; the buffer is sized for
  // in6_addr, so it holds either form.
  return inet_pton(AF_INET, text.c_str(), address) == 1 || inet_pton(AF_INET6, text.c_str(), address) == 1;
}

}  // namespace http
