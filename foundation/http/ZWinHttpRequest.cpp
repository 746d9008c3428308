/*
 * Each GET or POST gets a client of its own, set up with the header block, a 10000 ms limit on
 * every phase and, for the exam client, the named proxy. The outcome becomes the result text and
 * the reply body. Both POST forms pass their body through a callback run on that client just
 * before sending, so all three calls share Request. A failed send reports the client's error
 * number, and a status that is not a success reports the status text.
 */
#include "foundation/http/ZWinHttpRequest.h"

#include <cstring>
#include <memory>

#include "foundation/http/RequestHeaderBlock.h"
#include "foundation/http/WinHttpClient.h"
#include "foundation/http/ZWinHttpClient.h"

namespace {

constexpr DWORD kTimeoutMs = 10000;

// The setup programs' client keeps its own agent name; every other form gets the base client with
// this agent.
std::unique_ptr<ZWinHttpClient> MakeClient(HttpVariant variant, const CString& url) {
  if (variant == HttpVariant::SetupPrograms) return std::make_unique<WinHttpClient>(url);
  auto client = std::make_unique<ZWinHttpClient>(url);
  client->SetUserAgent(u"LumoUpStudent-pc");
  return client;
}

// "200" must match exactly, while any status starting with "30" passes, such as "301" or "304";
// "201" and "204" fail.
bool IsSuccessStatus(const CString& status) { return status == u"200" || status.Left(2) == u"30"; }

}  // namespace

ZWinHttpRequest::ZWinHttpRequest(HttpVariant variant) : m_variant(variant) {}

std::string ZWinHttpRequest::Get(const CString& url, const CString& headers) {
  return Request(u"GET", url, headers, {});
}

std::string ZWinHttpRequest::Post(const CString& url, const CString& headers, const void* body, DWORD length) {
  return Request(u"POST", url, headers, [&](ZWinHttpClient& client) {
    // A null body sets nothing, so the POST goes out with an empty body.
    if (body) client.SetRequestBody(body, length);
  });
}

std::string ZWinHttpRequest::Post(const CString& url, const CString& headers, const http::HttpBodySource& source,
                                  std::size_t length) {
  return Request(u"POST", url, headers, [&](ZWinHttpClient& client) { client.SetRequestBody(source, length); });
}

void ZWinHttpRequest::SetProxy(const CString& host, const CString& port) {
  m_proxyHost = host;
  m_proxyPort = port;
}

CString ZWinHttpRequest::DefaultHeaders() const { return FormRequestHeaderBlock(m_refererHost); }

std::string ZWinHttpRequest::Request(const CString& verb, const CString& url, const CString& headers,
                                     const std::function<void(ZWinHttpClient&)>& setBody) {
  std::unique_ptr<ZWinHttpClient> client = MakeClient(m_variant, url);
  client->SetAdditionalHeaders(headers.IsEmpty() ? DefaultHeaders() : headers);
  client->SetTimeouts(kTimeoutMs, kTimeoutMs, kTimeoutMs, kTimeoutMs);
  // The proxy is used only when both host and port are set.
  if (m_variant == HttpVariant::ExamClient && !m_proxyHost.IsEmpty() && !m_proxyPort.IsEmpty()) {
    client->SetProxy(m_proxyHost + u":" + m_proxyPort);
  }
  // The result is reset first so that a failure from an earlier request does not stick.
  m_result = u"Success";
  if (setBody) setBody(*client);
  if (!client->SendHttpRequest(verb)) {
    m_result.Format(u"网络异常,请检查网络设置。%u", client->GetLastError());
    return {};
  }
  CString status = client->GetResponseStatusCode();
  if (!IsSuccessStatus(status)) {
    m_result.Format(u"网络异常,请检查网络设置. %s", status);
    return {};
  }
  const std::string& bodyBytes = client->GetResponseBody();
  // The body ends at its first zero byte: for example, "ab\0cd" yields "ab".
  return bodyBytes.substr(0, std::strlen(bodyBytes.c_str()));
}
