#pragma once

// ZWinHttpClient: one request to one URL in the manner of the system's
// WinHTTP client. Up to three attempts; when the request cannot be sent, it
// is sent once more through the proxy the user's environment names (the
// stand-in for the Internet Explorer settings); redirects are not followed;
// the status code and the body of the reply are kept. Failures leave a system
// error number in GetLastError().
//
// Unlike WinHTTP, a reply whose header block arrived and whose body then
// broke off (cut, stalled past the receive limit, above 32 MiB) fails at
// once and is never sent again: the server already acted on it. WinHTTP
// would report the part that arrived as a reply.
//
// One thread at a time per object.

#include <string>

#include "platform/http/HttpTransfer.h"
#include "platform/text/CString.h"
#include "platform/types.h"

class ZWinHttpClient {
 public:
  explicit ZWinHttpClient(const CString& url);
  virtual ~ZWinHttpClient() = default;

  // "GET" when `verb` is GET in any case, otherwise "POST". True when an
  // attempt received a reply, whatever its status.
  bool SendHttpRequest(const CString& verb = u"GET");

  CString GetResponseStatusCode() const { return m_statusCode; }
  // The body of the last reply, every byte of it.
  const std::string& GetResponseBody() const { return m_responseBody; }
  // The raw header block of the last reply.
  const std::string& GetResponseHeaders() const { return m_responseHeaders; }
  DWORD GetLastError() const { return m_lastError; }

  void SetUserAgent(const CString& agent) { m_userAgent = agent; }
  void SetAdditionalHeaders(const CString& headers) { m_additionalHeaders = headers; }
  // "host:port" of a named proxy; empty for none.
  void SetProxy(const CString& proxy) { m_proxy = proxy; }
  // Milliseconds; 0 means no limit. Name resolution counts towards the
  // connect limit here, when the URL names a host rather than an address.
  // Each limit bounds its phase of an attempt as a whole, not only the
  // pauses within it.
  void SetTimeouts(DWORD resolveMs, DWORD connectMs, DWORD sendMs, DWORD receiveMs);
  // The POST body; the client keeps its own copy.
  void SetRequestBody(const void* data, size_t length);
  // A POST body of `length` bytes read from `source` as each attempt sends
  // it, nothing kept (an upload's file); `source` must serve every attempt.
  void SetRequestBody(http::HttpBodySource source, size_t length);

 protected:
  // Called after a reply has been read (the setup programs' form decodes it).
  virtual void OnResponseRead() {}

 private:
  enum class AttemptResult {
    Replied,      // a whole reply arrived
    NoReply,      // nothing of a reply arrived: the next attempt may send again
    ReplyBroken,  // the reply's headers arrived, its body did not
  };
  // The connect limit for `host`; the whole attempt's limit.
  DWORD ConnectLimitMs(const std::string& host) const;
  DWORD AttemptLimitMs(DWORD connectMs, bool sendsBody) const;
  AttemptResult Attempt(http::HttpRequest& request);
  AttemptResult Judge(const http::HttpReply& reply);
  void TakeReply(const http::HttpReply& reply);

  CString m_url;
  std::string m_responseBody;
  std::string m_responseHeaders;
  std::string m_requestBody;
  http::HttpBodySource m_requestBodySource;
  size_t m_requestBodyLength = 0;  // of a body read from the source
  CString m_additionalHeaders;
  CString m_proxy;
  DWORD m_lastError = 0;
  CString m_statusCode;
  CString m_userAgent = u"ZWinHttpClient";
  DWORD m_resolveTimeoutMs = 0;
  DWORD m_connectTimeoutMs = 6000;
  DWORD m_sendTimeoutMs = 3000;
  DWORD m_receiveTimeoutMs = 3000;
};
