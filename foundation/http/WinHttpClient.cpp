/*
 * Gives ZWinHttpClient the agent name "WinHttpClient" and, after each reply, turns the body into
 * UTF-16 text after the charset named in the headers.
 */
#include "foundation/http/WinHttpClient.h"

#include "foundation/util/TextConversion.h"
#include "platform/text/CString.h"

WinHttpClient::WinHttpClient(const CString& url) : ZWinHttpClient(url) { SetUserAgent(u"WinHttpClient"); }

std::string CharsetOfHeaders(const std::string& headers) {
  auto allowed = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  };
  // Every "charset=" is tried in turn, so an empty value such as "charset=;" is skipped for a
  // later one; the match is case-sensitive.
  for (size_t at = headers.find("charset="); at != std::string::npos; at = headers.find("charset=", at + 1)) {
    size_t start = at + 8;
    size_t end = start;
    while (end < headers.size() && allowed(headers[end])) ++end;
    if (end > start) return headers.substr(start, end - start);
  }
  return {};
}

void WinHttpClient::OnResponseRead() {
  const std::string& body = GetResponseBody();
  std::string charset = CharsetOfHeaders(GetResponseHeaders());
  // Only the first five characters are compared, ignoring case, so "UTF-8" and "utf-8x" both
  // count.
  bool utf8 = charset.size() >= 5 && CString(WStringFromUtf8(charset.substr(0, 5))).CompareNoCase(u"utf-8") == 0;
  std::u16string text = utf8 ? WStringFromUtf8(body) : WStringFromAnsi(body);
  if (text.empty()) text = WStringFromAnsi(body);
  m_responseText = CString(std::move(text));
}
