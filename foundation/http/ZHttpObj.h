#pragma once

// ZHttpObj: one HTTP GET or POST in the manner of the system's WinINet
// request object. It never throws: the outcome is the result text, "Success"
// or a Chinese error text with the system error number appended, and the
// reply body comes back as narrow text. A reply body above 32 MiB is refused
// ("Read异常", no body). Redirects are followed. The proxy is
// the environment's ("preconfigured"), or the named one set with SetProxy.
// The connect and receive limits bound their phases as a whole: a reply that
// trickles in ends when its time is up, as a silent one does.
//
// One object serves one request at a time, on one thread; host, path, port
// and the result text keep the values of the last request.

#include <string>

#include "foundation/http/HttpVariant.h"
#include "platform/http/HttpTransfer.h"
#include "platform/text/CString.h"
#include "platform/types.h"

class ZHttpObj {
 public:
  explicit ZHttpObj(HttpVariant variant = HttpVariant::ExamClient);
  virtual ~ZHttpObj() = default;

  // An empty `headers` selects the object's default header block.
  std::string Get(const CString& url, const CString& headers);
  std::string Post(const CString& url, const CString& headers, const void* body, DWORD length);
  // A POST whose `length` bytes of body are read from `source` as they go
  // out (an upload's file is never held whole).
  std::string Post(const CString& url, const CString& headers, const http::HttpBodySource& source, std::size_t length);
  // The short calls: connect and receive limits are both `timeoutMs`, and no
  // named proxy is used. Exam client form only.
  std::string GetWithTimeout(const CString& url, DWORD timeoutMs, const CString& headers);
  std::string PostWithTimeout(const CString& url, DWORD timeoutMs, const CString& headers, const void* body,
                              DWORD length);

  CString GetResultText() const { return m_result; }
  // True when the last request got a success status and its body then broke
  // off ("Read异常"): the server acted on the request, so it must not be
  // sent again by another path.
  bool ReplyBrokeOff() const { return m_replyBrokeOff; }

  // A named proxy, used by Get and Post when `host` is not empty (exam client
  // form only).
  void SetProxy(const CString& host, const CString& port);

  const CString& Host() const { return m_host; }
  const CString& Path() const { return m_path; }
  WORD Port() const { return m_port; }

  // The request header block used when the caller passes none.
  CString DefaultHeaders() const;

 private:
  // The body of a POST: `length` bytes at `data`, or read from `source`.
  struct Body {
    const void* data = nullptr;
    std::size_t length = 0;
    http::HttpBodySource source;
  };
  struct Limits {
    DWORD connectTimeoutMs;
    DWORD receiveTimeoutMs;
    bool namedProxyAllowed;
  };

  std::string Request(const char* verb, const CString& url, const CString& headers, const Body& body,
                      const Limits& limits);
  // result = "<text>【系统错误码:<error>】"
  void FormatSystemError(const CString& text, DWORD error);
  std::string ProxyFor(const std::string& url, const Limits& limits) const;
  std::string ReplyFrom(const http::HttpReply& reply);

  HttpVariant m_variant;
  CString m_proxyHost;
  CString m_proxyPort;
  CString m_result;
  bool m_replyBrokeOff = false;
  CString m_host;
  CString m_path;
  WORD m_port = 80;
};
