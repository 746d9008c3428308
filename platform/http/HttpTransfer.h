#pragma once

// One HTTP exchange with a server: the interface that the HTTP objects of the
// system are written against (the backend lives in platform/curl). A call
// runs synchronously on the calling thread; separate calls may run on
// separate threads at the same time.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace http {

// Why an exchange failed, in the terms the system's error numbers use
// (see HttpErrorNumbers.h).
enum class HttpFailure {
  None,
  InvalidUrl,
  UnsupportedScheme,
  NameNotResolved,
  CannotConnect,
  Timeout,
  ConnectionAborted,
  SecureFailure,
  InvalidResponse,
  RedirectFailed,
  ReplyTooLarge,  // the body passed HttpRequest::maxBodyBytes
  Other,
};

struct HttpReply;

// Receives a reply's body piece by piece as it arrives (see
// HttpRequest::bodySink); `reply` already holds the final reply's status and
// header block. Returning false ends the exchange at once.
using HttpBodySink = std::function<bool(const HttpReply& reply, std::string_view piece)>;

// Gives the request body as it goes out (see HttpRequest::bodySource):
// copies up to `room` bytes of the body, from `offset` on, into `buffer` and
// returns how many. It returns 0 only when the bytes cannot be had (a file
// that shrank or failed to read): the exchange then ends as a failure (Other)
// rather than send a body shorter than it announced.
using HttpBodySource = std::function<std::size_t(std::size_t offset, char* buffer, std::size_t room)>;

struct HttpRequest {
  std::string method = "GET";  // GET, POST, HEAD or any other verb
  std::string url;             // UTF-8, as the caller wrote it
  // Complete header lines ("Name: value"); each is sent as given, an empty
  // value included.
  std::vector<std::string> headerLines;
  // The request body; borrowed for the duration of the call.
  const char* body = nullptr;
  std::size_t bodyLength = 0;
  // When set (and `body` is null), the body's `bodyLength` bytes are read
  // from the source as they go out, so that a large upload never sits whole
  // in memory. The same bytes may be asked for again (a redirect that keeps
  // the method sends the body anew). Borrowed for the duration of the call.
  HttpBodySource bodySource;
  std::string userAgent;
  // Proxy as "host:port" (or a proxy URL); empty means a direct connection.
  std::string proxy;
  // Time limits in milliseconds; 0 means no limit. The send and receive
  // limits bound the longest pause while the request goes out and while the
  // reply is awaited or read, not the whole exchange.
  unsigned connectTimeoutMs = 0;
  unsigned sendTimeoutMs = 0;
  unsigned receiveTimeoutMs = 0;
  // The longest the whole exchange may take, from the first connection
  // attempt to the reply's last byte; 0 means no limit. A reply that
  // trickles in a byte at a time never pauses long enough for the limits
  // above: this ends it as a time-out, as a silent one ends.
  unsigned totalTimeoutMs = 0;
  bool followRedirects = false;
  // Only HTTPS, redirects included: a reply that could have come over plain
  // HTTP is never taken for one that came secured. (Certificates and host
  // names are always checked on HTTPS.)
  bool secureOnly = false;
  // When set, the body goes to the sink instead of into HttpReply::body, so
  // that a large download never sits whole in memory. An exchange the sink
  // ended is a failure (Other). Borrowed for the duration of the call.
  HttpBodySink bodySink;
  // The longest reply body kept in HttpReply::body; a longer one ends the
  // exchange with ReplyTooLarge and no body. 0 means no limit; not used with
  // a body sink.
  std::size_t maxBodyBytes = 0;
};

struct HttpReply {
  HttpFailure failure = HttpFailure::None;
  bool connected = false;    // a connection to the server or proxy stood
  bool requestSent = false;  // the whole request went out
  // The final reply's status line and its whole header block arrived; a reply
  // that ends inside its header block is a failure (ConnectionAborted).
  bool headersReceived = false;
  int status = 0;
  std::string headers;  // raw header block of the final reply
  std::string body;     // what arrived of the body (all of it on success); empty with a body sink
  std::string detail;   // the backend's own description of a failure, for logs

  bool Succeeded() const { return failure == HttpFailure::None; }
};

HttpReply PerformHttpRequest(const HttpRequest& request);

}  // namespace http
