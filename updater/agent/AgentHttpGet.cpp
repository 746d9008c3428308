/*
 * Performs the agent service's GET with a WinINet-style request and, on failure, with a
 * WinHTTP-style request. A process-wide flag remembers a slow WinINet failure so that later calls
 * skip WinINet entirely. After the transfer, a JSON reply that reports an invalid token is
 * replaced with a fixed ANSI text.
 */
#include "updater/agent/AgentHttpGet.h"

#include <atomic>

#include "foundation/http/ZHttpObj.h"
#include "foundation/http/ZWinHttpRequest.h"
#include "foundation/json/Json.h"
#include "foundation/util/TextConversion.h"
#include "platform/system/SystemInfo.h"

namespace {

constexpr char16_t kSuccess[] = u"Success";
constexpr std::int64_t kSlowFailureSeconds = 6;

// The flag is only ever set to true, never reset, and is atomic so that reading it and setting it
// need no lock.
std::atomic<bool> g_winHttpFallback{false};

// The body, or the result text when the body is empty.
template <class Request>
std::string Attempt(Request& request, const CString& url, CString& status) {
  std::string reply = request.Get(url, CString());
  status = request.GetResultText();
  if (reply.empty()) reply = Utf8FromWString(status.Str());
  return reply;
}

// All three of ret, errcode and msg must be present. For example, {"ret":3,"errcode":17,"msg":""}
// counts as an invalid token, while ret 3 with errcode 0 does not.
bool SaysTokenInvalid(const std::string& reply) {
  Json::Value root;
  if (!JsonParse(reply, root) || !root.isObject()) return false;
  if (!root.isMember("ret") || !root.isMember("errcode") || !root.isMember("msg")) return false;
  int errcode = JsonInt(root, "errcode");
  return JsonInt(root, "ret") == 3 && (errcode == 27 || errcode == 17);
}

}  // namespace

bool WinHttpFallbackActive() { return g_winHttpFallback.load(); }

std::string AgentHttpGet(const CString& url) {
  std::int64_t started = sys::UnixTimeSeconds();
  std::string reply;
  CString status;
  // Once the flag is set, `status` stays empty and so is not "Success", which sends the call
  // straight to WinHTTP below.
  if (!g_winHttpFallback.load()) {
    ZHttpObj request(HttpVariant::SetupPrograms);
    reply = Attempt(request, url, status);
    // The elapsed time includes the request itself. A failure at 7 seconds sets the flag and still
    // retries this call with WinHTTP; a failure at 2 seconds retries only this call.
    if (status != kSuccess && sys::UnixTimeSeconds() - started >= kSlowFailureSeconds) g_winHttpFallback = true;
  }
  if (status != kSuccess) {
    ZWinHttpRequest request(HttpVariant::SetupPrograms);
    reply = Attempt(request, url, status);
  }
  if (SaysTokenInvalid(reply)) return AnsiFromWString(u"Token失效");
  return reply;
}
