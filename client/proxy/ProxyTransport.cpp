/*
 * Sends requests through request objects made for each call, sharing only the fallback flag.
 * GetWithFallback tries WinINet first and WinHTTP second, while the other three calls use WinINet
 * alone.
 */
#include "client/proxy/ProxyTransport.h"

#include "foundation/http/ZHttpObj.h"
#include "foundation/http/ZWinHttpRequest.h"
#include "foundation/log/CLogFile.h"
#include "platform/text/TextCodec.h"

#include <atomic>
#include <chrono>

namespace proxy_transport {
namespace {

// Set once, never cleared: a WinINet path that hangs for seconds is not
// worth trying again in this run.
std::atomic<bool> g_winHttpFallback{false};

// A WinINet failure at least this slow sets the fallback flag.
constexpr auto kSlowFailure = std::chrono::seconds(6);
constexpr unsigned kShortPostTimeoutMs = 1000;

std::string ResultTextAsReply(const CString& result) { return text::Utf8FromCString(result); }

}  // namespace

bool IsWinHttpFallbackSet() { return g_winHttpFallback.load(); }

std::string GetWithFallback(const CString& url) {
  std::string reply;
  CString result;
  if (!g_winHttpFallback.load()) {
    const auto start = std::chrono::steady_clock::now();
    ZHttpObj request;
    reply = request.Get(url, CString());
    result = request.GetResultText();
    // The result text stands in for an empty body, so the caller has some text to judge.
    if (reply.empty()) reply = ResultTextAsReply(result);
    if (result != u"Success" && std::chrono::steady_clock::now() - start >= kSlowFailure) {
      g_winHttpFallback.store(true);
    }
  }
  // With the flag set, `result` is still empty and so not "Success", which sends the request to
  // WinHTTP; WinHTTP also runs after any WinINet failure.
  if (result != u"Success") {
    ZWinHttpRequest request;
    reply = request.Get(url, CString());
    if (reply.empty()) reply = ResultTextAsReply(request.GetResultText());
  }
  return reply;
}

std::string Post(const CString& url, const CString& headers, const std::string& body) {
  ZHttpObj request;
  std::string reply = request.Post(url, headers, body.data(), static_cast<DWORD>(body.size()));
  if (reply.empty()) reply = ResultTextAsReply(request.GetResultText());
  return reply;
}

std::string ShortGet(const CString& url, unsigned timeoutMs) {
  ZHttpObj request;
  std::string reply = request.GetWithTimeout(url, timeoutMs, CString());
  // Only the failure is logged; the empty reply goes back to the caller unchanged.
  if (reply.empty()) {
    TheLogFile().WriteLine(u"GetHttpUseWinHttpNoProxyOnceShortTime-Error:" + request.GetResultText());
  }
  return reply;
}

std::string ShortPost(const CString& url, const CString& headers, const std::string& body) {
  ZHttpObj request;
  std::string reply =
      request.PostWithTimeout(url, kShortPostTimeoutMs, headers, body.data(), static_cast<DWORD>(body.size()));
  if (reply.empty()) {
    TheLogFile().WriteLine(u"PostUseWinHttpNoProxyOnceShortTime-Error:" + request.GetResultText());
  }
  return reply;
}

}  // namespace proxy_transport
