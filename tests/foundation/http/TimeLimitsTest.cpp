// Every request ends within its time limits when the server is dead (its
// address takes no connection) or silent (it takes the request and never
// answers): a dead invigilator must not hold a window for ever. The bounds
// are the limits the requests are given plus room for a loaded machine;
// nothing here asks a request to be quick.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/http/ZHttpObj.h"
#include "foundation/http/ZWinHttpRequest.h"
#include "tests/foundation/http/HttpTestText.h"
#include "tests/support/TimedChild.h"
#include "tests/support/UnansweringPeers.h"

using namespace std::chrono_literals;
using testing_support::FullAcceptQueue;
using testing_support::SilentServer;
using testing_support::TimedChild;

namespace {

// Room for a loaded machine beyond a request's own limits.
constexpr std::chrono::milliseconds kRoom = 8s;

// The exam client's short calls: connect and receive limits of their time,
// one connection attempt.
std::string ShortGet(const std::string& url, DWORD ms) {
  ZHttpObj http;
  http.GetWithTimeout(Wide(url), ms, u"");
  return Narrow(http.GetResultText());
}
std::string ShortPost(const std::string& url, DWORD ms) {
  ZHttpObj http;
  http.PostWithTimeout(Wide(url), ms, u"Content-Type: application/json\r\n", "{}", 2);
  return Narrow(http.GetResultText());
}
// WinINet's long calls: a connect limit of 10 s with up to 3 attempts, and
// its receive limit of 30 s.
std::string LongGet(const std::string& url) {
  ZHttpObj http;
  http.Get(Wide(url), u"");
  return Narrow(http.GetResultText());
}
std::string LongPost(const std::string& url) {
  ZHttpObj http;
  http.Post(Wide(url), u"", "a=1", 3);
  return Narrow(http.GetResultText());
}
// WinHTTP: resolve, connect, send and receive limits of 10 s each, up to 3
// attempts.
std::string WinHttpGet(const std::string& url) {
  ZWinHttpRequest request;
  request.Get(Wide(url), u"");
  return Narrow(request.GetResultText());
}
std::string WinHttpPost(const std::string& url) {
  ZWinHttpRequest request;
  request.Post(Wide(url), u"", "a=1", 3);
  return Narrow(request.GetResultText());
}

TEST(HttpTimeLimits, RequestsToADeadOrSilentServerEndWithinTheirLimits) {
  FullAcceptQueue dead;
  SilentServer silent;
  const std::string deadUrl = dead.Url("/proxy/connect");
  const std::string silentUrl = silent.Url("/proxy/connect");
  const std::string wininetTimeout = "【系统错误码:12002】";
  const std::string winhttpTimeout = "网络异常,请检查网络设置。12002";
  struct Case {
    std::string name;
    std::function<std::string()> call;
    std::chrono::milliseconds limit;
    std::string result;
  } const cases[] = {
      {"short GET 1000 ms, dead", [&] { return ShortGet(deadUrl, 1000); }, 1s, wininetTimeout},
      {"short GET 2000 ms, dead", [&] { return ShortGet(deadUrl, 2000); }, 2s, wininetTimeout},
      {"short POST 1000 ms, dead", [&] { return ShortPost(deadUrl, 1000); }, 1s, wininetTimeout},
      {"short GET 1000 ms, silent", [&] { return ShortGet(silentUrl, 1000); }, 1s, wininetTimeout},
      {"short GET 2000 ms, silent", [&] { return ShortGet(silentUrl, 2000); }, 2s, wininetTimeout},
      {"short POST 1000 ms, silent", [&] { return ShortPost(silentUrl, 1000); }, 1s, wininetTimeout},
      {"WinINet GET, dead", [&] { return LongGet(deadUrl); }, 3 * 10s, wininetTimeout},
      {"WinINet POST, dead", [&] { return LongPost(deadUrl); }, 3 * 10s, wininetTimeout},
      {"WinINet GET, silent", [&] { return LongGet(silentUrl); }, 30s, wininetTimeout},
      {"WinINet POST, silent", [&] { return LongPost(silentUrl); }, 30s, wininetTimeout},
      // Per attempt a host name takes its resolve limit before connecting,
      // and a silent server the send and the receive limits.
      {"WinHTTP GET, dead", [&] { return WinHttpGet(deadUrl); }, 3 * (10s + 10s), winhttpTimeout},
      {"WinHTTP GET, silent", [&] { return WinHttpGet(silentUrl); }, 3 * (10s + 10s), winhttpTimeout},
      {"WinHTTP POST, silent", [&] { return WinHttpPost(silentUrl); }, 3 * (10s + 10s), winhttpTimeout},
  };
  // All at once: the test takes as long as its longest case.
  std::vector<std::unique_ptr<TimedChild>> runs;
  for (const Case& c : cases) runs.push_back(std::make_unique<TimedChild>(c.call));
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    if (!runs[i]->EndedWithin(c.limit + kRoom)) {
      ADD_FAILURE() << c.name << " still ran after " << (c.limit + kRoom).count() << " ms";
      continue;
    }
    EXPECT_NE(runs[i]->Result().find(c.result), std::string::npos) << c.name << ": " << runs[i]->Result();
  }
}

}  // namespace
