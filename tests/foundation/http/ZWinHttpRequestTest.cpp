/*
 * Tests the WinHTTP path: ZWinHttpRequest's Get and Post, and the ZWinHttpClient and WinHttpClient
 * beneath them, run against the local test server while counting what reaches it. The tests fix
 * which statuses count as success, when a failed attempt is sent again (three attempts in all,
 * never once a reply began), how the limits bound each attempt, the agent and headers of each
 * HttpVariant, how a proxy is chosen, charset decoding, and certificate refusal on this path and
 * the WinINet one. Counted cases call ClearLog first, so RequestCount and CloseCount cover only
 * that case.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "foundation/http/WinHttpClient.h"
#include "foundation/http/ZHttpObj.h"
#include "foundation/http/ZWinHttpRequest.h"
#include "tests/foundation/http/HttpTestText.h"
#include "tests/foundation/http/UploadBodies.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnansweringPeers.h"

using testing_support::AlphabetPattern;
using testing_support::HttpTestServer;
using testing_support::LoggingProxy;

namespace {

// Parses the proxy's JSON log and counts its entries. A log that fails to parse leaves received
// null, and jsoncpp gives size 0 for null.
size_t ProxyRequestCount(const LoggingProxy& proxy) {
  Json::Value received;
  Json::Reader().parse(proxy.ReceivedLog(), received);
  return received.size();
}

class ZWinHttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    unsetenv("all_proxy");
  }
  HttpTestServer server;
};

// Only 200 counts as success here: 201 and 204 give the network-error text with the status
// appended and an empty reply. ZHttpObj accepts 201.
TEST_F(ZWinHttpRequestTest, StatusRulesAndBodies) {
  struct Case {
    std::string path;
    std::string result;
    std::string reply;
  } cases[] = {
      {"/bytes/3145728", "Success", AlphabetPattern(3145728)},
      {"/redirect", "Success", "moved here"},  // not followed: the 302's own body
      {"/zero", "Success", "before"},
      {"/status/500", "网络异常,请检查网络设置. 500", ""},
      {"/status/201", "网络异常,请检查网络设置. 201", ""},
      {"/status/204", "网络异常,请检查网络设置. 204", ""},
  };
  for (const Case& c : cases) {
    ZWinHttpRequest request;
    std::string reply = request.Get(Wide(server.Url(c.path)), u"");
    EXPECT_EQ(Narrow(request.GetResultText()), c.result) << c.path;
    EXPECT_TRUE(reply == c.reply) << c.path << " gave " << reply.size() << " bytes";
  }
}

TEST_F(ZWinHttpRequestTest, UnreachableServerIsTriedThreeTimes) {
  for (const char* verb : {"GET", "POST"}) {
    // Clearing the log before each verb keeps the CloseCount checked below to that verb's attempts
    // alone.
    server.ClearLog();
    ZWinHttpRequest request;
    std::string body = "a=1";
    std::string reply = std::string(verb) == "GET" ? request.Get(Wide(server.CloseUrl("/")), u"")
                                                   : request.Post(Wide(server.CloseUrl("/")), u"", body.data(), 3);
    EXPECT_EQ(reply, "");
    EXPECT_EQ(Narrow(request.GetResultText()), "网络异常,请检查网络设置。12030") << verb;
    // Three drops per verb: the request is sent three times before giving up, for POST as for GET.
    EXPECT_EQ(server.CloseCount(), 3) << verb;
  }
  ZWinHttpRequest refused;
  refused.Get(Wide("http://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/"), u"");
  // A refused connection fails with the same text but a different code from the dropped one.
  EXPECT_EQ(Narrow(refused.GetResultText()), "网络异常,请检查网络设置。12029");
}

// A request whose reply began is never sent again: the server has acted on
// it (an upload would be kept once per copy). A reply that broke off inside
// its header block is a failure, not a reply.
TEST_F(ZWinHttpRequestTest, AReplyThatBeganIsNeverSentAgainAndABrokenOneFails) {
  struct Case {
    const char* path;
    DWORD error;
    int requests;
  } const cases[] = {
      {"/stall-body/8000", 12002, 1},
      {"/cut-body", 12030, 1},
      {"/bytes/33554433", 8, 1},
      {"/cut-headers", 12030, 3},  // no reply came: the next attempt sends again
  };
  for (const Case& c : cases) {
    // Both verbs, each with an 8-byte body set, so a POST that was sent again would show up in
    // RequestCount.
    for (const CString verb : {u"POST", u"GET"}) {
      server.ClearLog();
      ZWinHttpClient client(Wide(server.Url(c.path)));
      // Four limits in milliseconds. The 8000 ms stall outlasts them, so /stall-body ends on a
      // timeout after its body began.
      client.SetTimeouts(0, 5000, 5000, 3000);
      client.SetRequestBody("answer=1", 8);
      EXPECT_FALSE(client.SendHttpRequest(verb)) << c.path << " " << Narrow(verb);
      EXPECT_EQ(client.GetLastError(), c.error) << c.path << " " << Narrow(verb);
      // One request where a reply began (stall, cut body, oversized body); three where it broke
      // off inside its headers.
      EXPECT_EQ(server.RequestCount(), c.requests) << c.path << " " << Narrow(verb);
    }
  }
  ZWinHttpRequest request;
  // Through ZWinHttpRequest, the same broken header block surfaces as the client's error in the
  // result text.
  EXPECT_EQ(request.Post(Wide(server.Url("/cut-headers")), u"", "a", 1), "");
  EXPECT_EQ(Narrow(request.GetResultText()), "网络异常,请检查网络设置。12030");
}

// A POST delivers its whole body, byte for byte, over either request object.
TEST_F(ZWinHttpRequestTest, PostBodiesArriveWholeOnBothPaths) {
  struct Path {
    const char* name;
    std::function<std::string(const std::string& url, const std::string& body)> post;
  } const paths[] = {
      {"WinINet",
       [](const std::string& url, const std::string& body) {
         ZHttpObj http;
         return http.Post(Wide(url), u"Content-Type: application/octet-stream\r\n", body.data(),
                          static_cast<DWORD>(body.size()));
       }},
      {"WinHTTP",
       [](const std::string& url, const std::string& body) {
         ZWinHttpRequest request;
         return request.Post(Wide(url), u"Content-Type: application/octet-stream\r\n", body.data(),
                             static_cast<DWORD>(body.size()));
       }},
  };
  for (const Path& path : paths) {
    // The sizes sit on and beside 64 and 4096 and include one far larger, so a length that is off
    // by one at any of these sizes shows up as a changed or shortened body.
    for (size_t size : {1u, 63u, 64u, 65u, 4097u, 300000u}) {
      const std::string body = BinaryBytes(size);
      Json::Value echo;
      ASSERT_TRUE(Json::Reader().parse(path.post(server.Url("/echo"), body), echo)) << path.name << " " << size;
      EXPECT_EQ(echo["method"].asString(), "POST") << path.name;
      // The echo endpoint reports the body in base64; decoding it gives the exact bytes for the
      // size and content checks.
      const std::string received = Base64Decode(echo["body"].asString());
      EXPECT_EQ(received.size(), size) << path.name;
      EXPECT_TRUE(received == body) << path.name << ": " << size << " bytes arrived changed";
    }
  }
}

// Each limit holds for its phase of an attempt as a whole; name resolution
// counts towards the connect limit only when the URL names a host, never for
// an address.
TEST_F(ZWinHttpRequestTest, EachAttemptEndsWithinItsLimits) {
  using Clock = std::chrono::steady_clock;
  // Its port is the target of the first two cases, where, per their comments, each attempt waits
  // out the connect limit.
  testing_support::FullAcceptQueue dead;
  const std::string deadPort = std::to_string(dead.Port());
  struct Case {
    std::string name;
    std::string url;
    int requests;  // what reached the test server
    DWORD error;
    double minSeconds;
    double maxSeconds;
  } const cases[] = {
      // Three attempts of one second (connect) each.
      {"a dead address", "http://127.0.0.1:" + deadPort + "/", 0, 12002, 2.9, 4.5},
      // Three attempts of one second (resolve) and one second (connect).
      {"a dead host by name", "http://localhost:" + deadPort + "/", 0, 12002, 5.9, 8.0},
      // The reply began: no second attempt. One second to connect, one to
      // receive: the body needs three.
      {"a body a byte at a time", server.Url("/trickle-body/150"), 1, 12002, 1.9, 3.5},
      // No reply came: a status line is silence until it is whole, and the
      // receive limit ends each attempt.
      {"a status line a byte at a time", server.Url("/trickle-headers/150"), 3, 12002, 2.9, 6.0},
  };
  for (const Case& c : cases) {
    server.ClearLog();
    ZWinHttpClient client(Wide(c.url));
    // All four limits are one second, so expected times are whole multiples. For example, the
    // named host costs three attempts × (1 s resolve + 1 s connect) = 6 s, hence the window of 5.9
    // to 8.0 s.
    client.SetTimeouts(1000, 1000, 1000, 1000);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(client.SendHttpRequest(u"GET")) << c.name;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(client.GetLastError(), c.error) << c.name;
    // What reached the server: nothing for the dead port, one request for the trickling body,
    // three for the trickling status line.
    EXPECT_EQ(server.RequestCount(), c.requests) << c.name;
    EXPECT_GE(seconds, c.minSeconds) << c.name;
    EXPECT_LE(seconds, c.maxSeconds) << c.name;
  }
}

TEST_F(ZWinHttpRequestTest, AgentAndDefaultHeaders) {
  ZWinHttpRequest request;
  request.Get(Wide(server.Url("/echo")), u"");
  EXPECT_EQ(server.LastRequestHeader("User-Agent"), "LumoUpStudent-pc");
  // Referer is sent but empty, whereas ZHttpObj fills it with the host.
  EXPECT_EQ(server.LastRequestHeader("Referer"), "") << "sent, with an empty value";
  EXPECT_EQ(server.LastRequestHeader("Content-Type"), "application/x-www-form-urlencoded");

  ZWinHttpRequest setup(HttpVariant::SetupPrograms);
  setup.Get(Wide(server.Url("/echo")), u"");
  EXPECT_EQ(server.LastRequestHeader("User-Agent"), "WinHttpClient");
}

TEST_F(ZWinHttpRequestTest, ProxyNeedsHostAndPort) {
  LoggingProxy proxy(server.Port());
  ZWinHttpRequest hostOnly;
  // A host without a port is not used as a proxy: the request goes straight to the server, and the
  // proxy logs nothing.
  hostOnly.SetProxy(u"127.0.0.1", u"");
  EXPECT_EQ(hostOnly.Get(Wide(server.Url("/bytes/2")), u""), "ab");
  EXPECT_EQ(ProxyRequestCount(proxy), 0u);

  ZWinHttpRequest both;
  both.SetProxy(u"127.0.0.1", Wide(std::to_string(proxy.Port())));
  EXPECT_EQ(both.Get(u"http://exam.lumova.test/bytes/3", u""), "abc");
  EXPECT_EQ(ProxyRequestCount(proxy), 1u);

  ZWinHttpRequest setup(HttpVariant::SetupPrograms);
  setup.SetProxy(u"127.0.0.1", Wide(std::to_string(proxy.Port())));
  setup.Get(Wide(server.Url("/bytes/2")), u"");
  // The SetupPrograms variant ignores the proxy set on it, so the count stays at the one request
  // from both.
  EXPECT_EQ(ProxyRequestCount(proxy), 1u) << "the setup programs' form uses no proxy";
}

// Per the test name, the first send fails and is retried through the proxy from http_proxy.
// Success with one logged request shows that retry carried the reply.
TEST_F(ZWinHttpRequestTest, AFailedSendIsRetriedThroughTheUsersProxy) {
  LoggingProxy proxy(server.Port());
  setenv("http_proxy", proxy.Address().c_str(), 1);
  ZWinHttpRequest request;
  std::string reply = request.Get(u"http://exam.lumova.test/bytes/5", u"");
  unsetenv("http_proxy");
  EXPECT_EQ(reply, "abcde");
  EXPECT_EQ(Narrow(request.GetResultText()), "Success");
  EXPECT_EQ(ProxyRequestCount(proxy), 1u);
}

// GetResponseText decodes the body by the charset the reply names. Each of the four /text/ routes
// must give the same two characters.
TEST(WinHttpClient, DecodesTheBodyAfterTheNamedCharset) {
  HttpTestServer server;
  for (const char* charset : {"utf-8", "UTF-8", "gbk", "none"}) {
    WinHttpClient client(Wide(server.Url(std::string("/text/") + charset)));
    // The verb is passed in lower case here and the request still succeeds.
    ASSERT_TRUE(client.SendHttpRequest(u"get")) << charset;
    EXPECT_EQ(client.GetResponseStatusCode(), CString(u"200"));
    EXPECT_EQ(client.GetResponseText(), CString(u"中文")) << charset;
  }
  // gb2312 comes from the second header line: the quoted value on the first is passed over, and
  // the trailing semicolon is not part of the name.
  EXPECT_EQ(CharsetOfHeaders("Content-Type: text/html; charset=\"x\"\r\nX: charset=gb2312;\r\n"), "gb2312");
}

TEST(ZWinHttpClient, EmptyUrlFailsWithErrorThree) {
  ZWinHttpClient client(u"");
  EXPECT_FALSE(client.SendHttpRequest());
  // An empty URL leaves error 3 on the client.
  EXPECT_EQ(client.GetLastError(), 3u);
}

}  // namespace

namespace {

// Certificates are checked: a server whose certificate nobody vouches for is
// refused on both paths.
TEST(HttpCertificates, AnUntrustedCertificateIsRefused) {
  // A self-signed certificate made in a temp dir. The server serves TLS with it, so both paths
  // refuse, each with its own code.
  testing_support::TempDir dir;
  testing_support::MakeSelfSignedCertificate(dir.Path().string());
  HttpTestServer server((dir / "cert.pem").string(), (dir / "key.pem").string());

  ZWinHttpRequest winHttp;
  EXPECT_EQ(winHttp.Get(Wide(server.Url("/bytes/3")), u""), "");
  EXPECT_EQ(Narrow(winHttp.GetResultText()), "网络异常,请检查网络设置。12175");

  ZHttpObj winInet;
  EXPECT_EQ(winInet.Get(Wide(server.Url("/bytes/3")), u""), "");
  EXPECT_EQ(Narrow(winInet.GetResultText()), "SendRequest error【系统错误码:12157】");
}

}  // namespace
