#include "foundation/http/ZHttpObj.h"

#include <algorithm>
#include <cstring>

#include "foundation/http/ReplyBlocks.h"
#include "foundation/http/RequestHeaderBlock.h"
#include "foundation/util/ModulePath.h"
#include "foundation/util/TextConversion.h"
#include "platform/http/MachineProxy.h"
#include "platform/http/HttpErrorNumbers.h"
#include "platform/http/UrlParts.h"

namespace {

// WinINet's defaults for the session the class library opens.
constexpr DWORD kConnectTimeoutMs = 10000;
// WinINet's own limit on a silent server; the system never changes it.
constexpr DWORD kDefaultReceiveTimeoutMs = 30000;
// No reply that the system reads comes near this; a bigger one is refused
// rather than held in memory.
constexpr std::size_t kMaxReplyBytes = 32u << 20;
// The session's agent name: the program's title, which is its file name.
std::string ApplicationTitle() {
  CString path = GetModulePath();
  return Utf8FromWString(path.Mid(path.ReverseFind(u'/') + 1).Str());
}

// WinINet's limits hold for each phase as a whole, not only for the pauses
// within it: connecting, sending the body (under the same limit as the
// receiving) and receiving. A server that answers a byte at a time is then
// given up as a silent one is.
unsigned TotalTimeoutMs(DWORD connectMs, DWORD receiveMs, bool sendsBody) {
  return connectMs + receiveMs * (sendsBody ? 2 : 1);
}

}  // namespace

ZHttpObj::ZHttpObj(HttpVariant variant) : m_variant(variant) {}

std::string ZHttpObj::Get(const CString& url, const CString& headers) {
  return Request("GET", url, headers, {}, {kConnectTimeoutMs, kDefaultReceiveTimeoutMs, true});
}

std::string ZHttpObj::Post(const CString& url, const CString& headers, const void* body, DWORD length) {
  return Request("POST", url, headers, {body, length, {}}, {kConnectTimeoutMs, kDefaultReceiveTimeoutMs, true});
}

std::string ZHttpObj::Post(const CString& url, const CString& headers, const http::HttpBodySource& source,
                           std::size_t length) {
  return Request("POST", url, headers, {nullptr, length, source}, {kConnectTimeoutMs, kDefaultReceiveTimeoutMs, true});
}

std::string ZHttpObj::GetWithTimeout(const CString& url, DWORD timeoutMs, const CString& headers) {
  return Request("GET", url, headers, {}, {timeoutMs, timeoutMs, false});
}

std::string ZHttpObj::PostWithTimeout(const CString& url, DWORD timeoutMs, const CString& headers, const void* body,
                                      DWORD length) {
  return Request("POST", url, headers, {body, length, {}}, {timeoutMs, timeoutMs, false});
}

void ZHttpObj::SetProxy(const CString& host, const CString& port) {
  m_proxyHost = host;
  m_proxyPort = port;
}

CString ZHttpObj::DefaultHeaders() const {
  CString block = FormRequestHeaderBlock(m_host);
  if (m_variant == HttpVariant::ExamClient) block += u"User-Agent: LumoStudent-PC-Zhttp-CInternetSession \r\n\r\n";
  return block;
}

void ZHttpObj::FormatSystemError(const CString& text, DWORD error) {
  m_result.Format(u"%s【系统错误码:%u】", text, error);
}

std::string ZHttpObj::ProxyFor(const std::string& url, const Limits& limits) const {
  if (m_variant == HttpVariant::ExamClient && limits.namedProxyAllowed && !m_proxyHost.IsEmpty()) {
    return AnsiFromWString((m_proxyHost + u":" + m_proxyPort).Str());
  }
  return http::ProxyFor(url);
}

std::string ZHttpObj::Request(const char* verb, const CString& url, const CString& headers, const Body& body,
                              const Limits& limits) {
  // WinINet has no offline state to leave here: the connection state of
  // Windows has no counterpart on this desktop.
  m_result = u"Success";
  m_replyBrokeOff = false;
  std::string urlText = Utf8FromWString(url.Str());
  http::UrlParts parts;
  if (http::HttpFailure failure = http::SplitUrl(urlText, parts); failure != http::HttpFailure::None) {
    FormatSystemError(u"Url格式错误", http::SystemErrorNumber(failure, http::HttpApi::WinInet));
    return {};
  }
  m_host = WStringFromUtf8(parts.host);
  m_path = WStringFromUtf8(parts.path);
  m_port = parts.port;

  http::HttpRequest request;
  request.method = verb;
  request.url = urlText;
  request.headerLines = http::SplitHeaderBlock(Utf8FromWString((headers.IsEmpty() ? DefaultHeaders() : headers).Str()));
  if (request.method == "POST") {
    request.body = static_cast<const char*>(body.data);
    request.bodyLength = body.data || body.source ? body.length : 0;
    request.bodySource = body.source;
  }
  request.userAgent = ApplicationTitle();
  request.proxy = ProxyFor(urlText, limits);
  request.connectTimeoutMs = limits.connectTimeoutMs;
  request.sendTimeoutMs = limits.receiveTimeoutMs;
  request.receiveTimeoutMs = limits.receiveTimeoutMs;
  request.totalTimeoutMs = TotalTimeoutMs(limits.connectTimeoutMs, limits.receiveTimeoutMs, request.bodyLength > 0);
  request.followRedirects = true;
  request.maxBodyBytes = kMaxReplyBytes;
  return ReplyFrom(http::PerformHttpRequest(request));
}

std::string ZHttpObj::ReplyFrom(const http::HttpReply& reply) {
  DWORD error = http::SystemErrorNumber(reply.failure, http::HttpApi::WinInet);
  if (!reply.headersReceived) {
    // The request could not be sent or no answer came: the class library
    // throws from SendRequest.
    FormatSystemError(m_variant == HttpVariant::ExamClient ? u"SendRequest error" : u"SendRequest异常", error);
    return {};
  }
  if (reply.status < 200 || reply.status > 299) {
    CString text;
    text.Format(u"请求状态错误：%ul", static_cast<unsigned>(reply.status));
    FormatSystemError(text, 0);
    return {};
  }
  if (!reply.Succeeded()) {
    FormatSystemError(u"Read异常", error);
    m_replyBrokeOff = true;
  }
  return TextUpToZeroPerBlock(reply.body);
}
