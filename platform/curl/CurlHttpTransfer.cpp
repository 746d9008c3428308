// The libcurl backend of platform/http: one easy handle per exchange, driven
// through a multi handle so that stalls can be measured in milliseconds
// between pieces of progress rather than over the whole exchange.

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/curl/CurlFailure.h"
#include "platform/http/HttpTransfer.h"

namespace http {

namespace {

using Clock = std::chrono::steady_clock;

// How often the loop looks at the clock while no socket event arrives.
constexpr long kPollIntervalMs = 25;
// The receive buffer of a streamed body.
constexpr long kStreamBufferSize = 256 * 1024;
// WinINet and WinHTTP give up after a handful of hops as well.
constexpr long kMaxRedirects = 10;
// The send buffer of a body read from a source: fewer, larger reads and
// writes for a large upload.
constexpr long kSourceBufferSize = 512 * 1024;

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared with libcurl's callbacks during one exchange.
struct Exchange {
  Exchange(const HttpRequest& r, HttpReply& out, CURL* handle) : request(r), reply(out), easy(handle) {}
  const HttpRequest& request;
  HttpReply& reply;
  CURL* easy;
  Clock::time_point lastActivity = Clock::now();
  curl_off_t downloaded = 0;
  curl_off_t uploaded = 0;
  bool sawConnection = false;
  bool tooLarge = false;
  std::size_t sourceOffset = 0;  // the next byte a body source gives
  bool sourceFailed = false;

  void Touch() { lastActivity = Clock::now(); }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  exchange->Touch();
  if (!exchange->request.bodySink) {
    const std::size_t limit = exchange->request.maxBodyBytes;
    if (limit > 0 && size * count > limit - std::min(limit, exchange->reply.body.size())) {
      exchange->tooLarge = true;
      return 0;  // ends the exchange (CURLE_WRITE_ERROR)
    }
    exchange->reply.body.append(data, size * count);
    return size * count;
  }
  // The body of the final reply begins after its header block: the sink
  // learns its status first.
  long status = 0;
  curl_easy_getinfo(exchange->easy, CURLINFO_RESPONSE_CODE, &status);
  exchange->reply.status = static_cast<int>(status);
  if (!exchange->request.bodySink(exchange->reply, std::string_view(data, size * count))) return 0;
  return size * count;
}

size_t OnSourceRead(char* buffer, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const std::size_t length = exchange->request.bodyLength;
  const std::size_t room = std::min(size * count, length - std::min(length, exchange->sourceOffset));
  if (room == 0) return 0;
  const std::size_t given = exchange->request.bodySource(exchange->sourceOffset, buffer, room);
  if (given == 0 || given > room) {
    exchange->sourceFailed = true;
    return CURL_READFUNC_ABORT;
  }
  exchange->sourceOffset += given;
  exchange->Touch();
  return given;
}

// curl rewinds the body to send it again (a redirect that keeps the method).
int OnSourceSeek(void* user, curl_off_t offset, int origin) {
  auto* exchange = static_cast<Exchange*>(user);
  if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > exchange->request.bodyLength) {
    return CURL_SEEKFUNC_CANTSEEK;
  }
  exchange->sourceOffset = static_cast<std::size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

// Keeps only the header block of the final reply: each status line (a
// redirect's, an interim reply's) starts the block again.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  std::string_view line(data, size * count);
  HttpReply& reply = exchange->reply;
  if (line.starts_with("HTTP/")) {
    reply.headers.clear();
    reply.body.clear();
    reply.headersReceived = false;
  }
  reply.headers.append(line);
  if (line == "\r\n" || line == "\n") reply.headersReceived = true;
  exchange->Touch();
  return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto* exchange = static_cast<Exchange*>(user);
  if (downloaded != exchange->downloaded || uploaded != exchange->uploaded) {
    exchange->downloaded = downloaded;
    exchange->uploaded = uploaded;
    exchange->Touch();
  }
  return 0;
}

// A header with an empty value must still be sent; curl drops "Name:" but
// sends "Name;" as an empty header.
std::string CurlHeaderLine(const std::string& line) {
  size_t colon = line.find(':');
  if (colon == std::string::npos) return line;
  if (line.find_first_not_of(" \t", colon + 1) != std::string::npos) return line;
  return line.substr(0, colon) + ";";
}

HeaderList BuildHeaderList(const HttpRequest& request) {
  curl_slist* list = nullptr;
  auto append = [&list](const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown) list = grown;
  };
  for (const std::string& line : request.headerLines) append(CurlHeaderLine(line));
  // Neither WinINet nor WinHTTP waits for "100 Continue" before a body.
  append("Expect:");
  return HeaderList(list);
}

void SetBodySource(CURL* easy, Exchange& exchange) {
  curl_easy_setopt(easy, CURLOPT_READFUNCTION, OnSourceRead);
  curl_easy_setopt(easy, CURLOPT_READDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, OnSourceSeek);
  curl_easy_setopt(easy, CURLOPT_SEEKDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kSourceBufferSize);
}

void SetMethod(CURL* easy, Exchange& exchange) {
  const HttpRequest& request = exchange.request;
  const char* body = request.body ? request.body : "";
  if (request.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodyLength));
    if (request.bodySource && !request.body) {
      SetBodySource(easy, exchange);
    } else {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
    }
  }
}

void Configure(CURL* easy, Exchange& exchange, curl_slist* headers, char* errorBuffer) {
  const HttpRequest& request = exchange.request;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  const char* protocols = request.secureOnly ? "https" : "http,https";
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  SetMethod(easy, exchange);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  if (!request.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
  // The proxy is always explicit: an empty one means a direct connection,
  // whatever the environment says (callers ask EnvironmentProxyFor).
  curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (request.connectTimeoutMs > 0) {
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  }
  if (request.totalTimeoutMs > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutMs));
  }
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // A streamed body is usually large: fewer, larger pieces.
  if (request.bodySink) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kStreamBufferSize);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &exchange);
}

curl_off_t TimeInfo(CURL* easy, CURLINFO info) {
  curl_off_t value = 0;
  curl_easy_getinfo(easy, info, &value);
  return value;
}

// True when the exchange has paused longer than the send or receive limit
// allows. Before the connection stands, curl's connect limit applies.
bool Stalled(CURL* easy, Exchange& exchange) {
  if (!exchange.sawConnection) {
    if (TimeInfo(easy, CURLINFO_CONNECT_TIME_T) == 0) return false;
    exchange.sawConnection = true;
    exchange.Touch();
  }
  const HttpRequest& request = exchange.request;
  bool sending = exchange.uploaded < static_cast<curl_off_t>(request.bodyLength);
  unsigned limitMs = sending ? request.sendTimeoutMs : request.receiveTimeoutMs;
  if (limitMs == 0) return false;
  return Clock::now() - exchange.lastActivity > std::chrono::milliseconds(limitMs);
}

CURLcode Run(CURLM* multi, CURL* easy, Exchange& exchange) {
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    if (running == 0) break;
    if (Stalled(easy, exchange)) return CURLE_OPERATION_TIMEDOUT;
    curl_multi_poll(multi, nullptr, 0, kPollIntervalMs, nullptr);
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) return message->data.result;
  }
  return CURLE_OK;
}

void Finish(CURL* easy, const Exchange& exchange, CURLcode code, const char* errorBuffer) {
  HttpReply& reply = exchange.reply;
  reply.failure = FailureFromCurlCode(code);
  if (exchange.tooLarge) {
    reply.failure = HttpFailure::ReplyTooLarge;
    reply.body.clear();
  }
  reply.connected = exchange.sawConnection || TimeInfo(easy, CURLINFO_CONNECT_TIME_T) > 0;
  reply.requestSent = TimeInfo(easy, CURLINFO_PRETRANSFER_TIME_T) > 0 && code != CURLE_SEND_ERROR &&
                      exchange.uploaded >= static_cast<curl_off_t>(exchange.request.bodyLength);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  reply.status = static_cast<int>(status);
  if (reply.status == 0) reply.headersReceived = false;
  if (code != CURLE_OK) {
    reply.detail = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  }
  if (exchange.tooLarge) reply.detail = "the reply body is larger than the request allows";
  if (exchange.sourceFailed) reply.detail = "the request body could not be read to its end";
  // curl accepts a connection that closes inside the reply's header block as
  // a complete (empty) reply; no reply arrived.
  if (reply.Succeeded() && !reply.headersReceived) {
    reply.failure = HttpFailure::ConnectionAborted;
    reply.detail = "the connection closed inside the reply's header block";
  }
}

}  // namespace

HttpReply PerformHttpRequest(const HttpRequest& request) {
  InitCurlOnce();
  HttpReply reply;
  EasyHandle easy(curl_easy_init());
  MultiHandle multi(curl_multi_init());
  if (!easy || !multi) {
    reply.failure = HttpFailure::Other;
    reply.detail = "libcurl could not create a handle";
    return reply;
  }
  Exchange exchange(request, reply, easy.get());
  HeaderList headers = BuildHeaderList(request);
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Configure(easy.get(), exchange, headers.get(), errorBuffer);

  curl_multi_add_handle(multi.get(), easy.get());
  CURLcode code = Run(multi.get(), easy.get(), exchange);
  curl_multi_remove_handle(multi.get(), easy.get());
  Finish(easy.get(), exchange, code, errorBuffer);
  return reply;
}

}  // namespace http
