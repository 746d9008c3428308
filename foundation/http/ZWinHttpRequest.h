#pragma once

// ZWinHttpRequest: the request record through which callers use the WinHTTP
// path. It sets a client up (agent, header block, 10000 ms time-outs, optional
// named proxy), runs one GET or POST and turns the outcome into the result
// text ("Success" or a Chinese error text) and the reply body as narrow text.
// Statuses 200 and 30x count as success; every other one, 201 and 204
// included, as a failure.
//
// The setup programs' form keeps the client's own agent name ("WinHttpClient"),
// uses no proxy, and is used for GET only. A new client is made per request;
// only the result text survives it.

#include <cstddef>
#include <functional>
#include <string>

#include "foundation/http/HttpVariant.h"
#include "platform/http/HttpTransfer.h"
#include "platform/text/CString.h"
#include "platform/types.h"

class ZWinHttpClient;

class ZWinHttpRequest {
 public:
  explicit ZWinHttpRequest(HttpVariant variant = HttpVariant::ExamClient);

  // An empty `headers` selects the default header block.
  std::string Get(const CString& url, const CString& headers);
  std::string Post(const CString& url, const CString& headers, const void* body, DWORD length);
  // A POST whose `length` bytes of body are read from `source` as they go
  // out, on each attempt (an upload's file is never held whole).
  std::string Post(const CString& url, const CString& headers, const http::HttpBodySource& source, std::size_t length);

  CString GetResultText() const { return m_result; }

  // Used only when both are not empty (exam client form).
  void SetProxy(const CString& host, const CString& port);
  void SetRefererHost(const CString& host) { m_refererHost = host; }

  CString DefaultHeaders() const;

 private:
  // `setBody` gives a POST's client its body.
  std::string Request(const CString& verb, const CString& url, const CString& headers,
                      const std::function<void(ZWinHttpClient&)>& setBody);

  HttpVariant m_variant;
  CString m_proxyHost;
  CString m_proxyPort;
  CString m_result;
  CString m_refererHost;
};
