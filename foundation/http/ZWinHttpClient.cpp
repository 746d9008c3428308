#include "foundation/http/ZWinHttpClient.h"

#include "foundation/util/TextConversion.h"
#include "platform/http/MachineProxy.h"
#include "platform/http/HttpErrorNumbers.h"
#include "platform/http/UrlParts.h"

namespace {

constexpr int kAttempts = 3;
// No reply that the exam client reads comes near this; a bigger one is
// refused rather than held in memory.
constexpr std::size_t kMaxReplyBytes = 32u << 20;
// ERROR_PATH_NOT_FOUND, what WinHTTP's callers report for a missing URL.
constexpr DWORD kErrorNoUrl = 3;

DWORD ErrorNumber(http::HttpFailure failure) { return http::SystemErrorNumber(failure, http::HttpApi::WinHttp); }

}  // namespace

ZWinHttpClient::ZWinHttpClient(const CString& url) : m_url(url) {}

void ZWinHttpClient::SetTimeouts(DWORD resolveMs, DWORD connectMs, DWORD sendMs, DWORD receiveMs) {
  m_resolveTimeoutMs = resolveMs;
  m_connectTimeoutMs = connectMs;
  m_sendTimeoutMs = sendMs;
  m_receiveTimeoutMs = receiveMs;
}

void ZWinHttpClient::SetRequestBody(const void* data, size_t length) {
  m_requestBody.assign(static_cast<const char*>(data), data ? length : 0);
  m_requestBodySource = nullptr;
}

void ZWinHttpClient::SetRequestBody(http::HttpBodySource source, size_t length) {
  m_requestBody.clear();
  m_requestBodySource = std::move(source);
  m_requestBodyLength = m_requestBodySource ? length : 0;
}

bool ZWinHttpClient::SendHttpRequest(const CString& verb) {
  if (m_url.IsEmpty()) {
    m_lastError = kErrorNoUrl;
    return false;
  }
  http::HttpRequest request;
  request.url = Utf8FromWString(m_url.Str());
  http::UrlParts parts;
  if (http::HttpFailure failure = http::SplitUrl(request.url, parts); failure != http::HttpFailure::None) {
    m_lastError = ErrorNumber(failure);
    return false;
  }
  request.method = verb.CompareNoCase(u"GET") == 0 ? "GET" : "POST";
  request.headerLines = http::SplitHeaderBlock(Utf8FromWString(m_additionalHeaders.Str()));
  if (request.method == "POST") {
    request.body = m_requestBodySource ? nullptr : m_requestBody.data();
    request.bodyLength = m_requestBodySource ? m_requestBodyLength : m_requestBody.size();
    request.bodySource = m_requestBodySource;
  }
  request.userAgent = Utf8FromWString(m_userAgent.Str());
  request.connectTimeoutMs = ConnectLimitMs(parts.host);
  request.sendTimeoutMs = m_sendTimeoutMs;
  request.receiveTimeoutMs = m_receiveTimeoutMs;
  request.totalTimeoutMs = AttemptLimitMs(request.connectTimeoutMs, request.bodyLength > 0);
  request.followRedirects = false;
  request.maxBodyBytes = kMaxReplyBytes;

  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    switch (Attempt(request)) {
      case AttemptResult::Replied: return true;
      case AttemptResult::ReplyBroken: return false;
      case AttemptResult::NoReply: break;
    }
  }
  return false;
}

DWORD ZWinHttpClient::ConnectLimitMs(const std::string& host) const {
  // An address needs no name resolution: its connection gets the connect
  // limit alone, as WinHTTP gives it. A dropped address (a machine switched
  // off) then costs three attempts of ten seconds, not of twenty.
  if (m_resolveTimeoutMs == 0 || m_connectTimeoutMs == 0 || http::IsAddressLiteral(host)) return m_connectTimeoutMs;
  return m_resolveTimeoutMs + m_connectTimeoutMs;
}

DWORD ZWinHttpClient::AttemptLimitMs(DWORD connectMs, bool sendsBody) const {
  // Each limit holds for its phase as a whole: a reply that trickles in
  // ends when its time is up. Without a limit on a phase the attempt has none.
  if (connectMs == 0 || m_receiveTimeoutMs == 0 || (sendsBody && m_sendTimeoutMs == 0)) return 0;
  return connectMs + (sendsBody ? m_sendTimeoutMs : 0) + m_receiveTimeoutMs;
}

ZWinHttpClient::AttemptResult ZWinHttpClient::Judge(const http::HttpReply& reply) {
  if (reply.Succeeded()) {
    TakeReply(reply);
    return AttemptResult::Replied;
  }
  m_lastError = ErrorNumber(reply.failure);
  // The server answered (and so had the request): sending it again could
  // make it act twice, an answer upload kept twice.
  return reply.headersReceived ? AttemptResult::ReplyBroken : AttemptResult::NoReply;
}

ZWinHttpClient::AttemptResult ZWinHttpClient::Attempt(http::HttpRequest& request) {
  request.proxy = Utf8FromWString(m_proxy.Str());
  http::HttpReply reply = http::PerformHttpRequest(request);
  const AttemptResult result = Judge(reply);
  if (result != AttemptResult::NoReply || reply.requestSent) return result;

  // The request could not be sent: try once more through the proxy (the
  // user's, or the machine's for root). Without one the attempt fails with
  // the error it had.
  std::string userProxy = http::ProxyFor(request.url);
  if (userProxy.empty()) return AttemptResult::NoReply;
  request.proxy = userProxy;
  return Judge(http::PerformHttpRequest(request));
}

void ZWinHttpClient::TakeReply(const http::HttpReply& reply) {
  m_statusCode.Format(u"%d", reply.status);
  m_responseBody = reply.body;
  m_responseHeaders = reply.headers;
  OnResponseRead();
}
