/*
 * Drives ZHttpObj against a local HttpTestServer and checks the result text and body that each
 * call leaves behind. Each test issues Get, Post or their timed forms, then reads GetResultText,
 * which describes the last call only, so one object can be reused across calls in sequence. SetUp
 * clears the proxy variables, so only a test that sets http_proxy itself sees a proxy. The
 * server's CloseCount and LastRequestHeader are read after the calls to learn what actually
 * reached it.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>

#include "foundation/http/ZHttpObj.h"
#include "tests/foundation/http/HttpTestText.h"
#include "tests/support/HttpTestServer.h"

using testing_support::AlphabetPattern;
using testing_support::HttpTestServer;
using testing_support::LoggingProxy;

namespace {

class ZHttpObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Proxy variables inherited from the shell would send requests away from the local server and
    // change the proxy counts below, so each test starts with neither set.
    unsetenv("http_proxy");
    unsetenv("all_proxy");
  }
  // gtest builds the fixture anew for each test, so every test gets its own server and its own
  // counters.
  HttpTestServer server;
};

TEST_F(ZHttpObjTest, OutcomesBecomeTheSystemsTexts) {
  // A port with no listener, so the connect is refused; this gives a different code from CloseUrl,
  // where the failure comes after the connect.
  std::string unused = "http://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/";
  struct Case {
    std::string url;
    std::string result;
    std::string reply;
  } cases[] = {
      {server.Url("/bytes/5000"), "Success", AlphabetPattern(5000)},
      {server.Url("/status/201"), "Success", "status 201"},
      {server.Url("/redirect"), "Success", AlphabetPattern(10)},
      {server.Url("/zero"), "Success", "before"},
      {server.Url("/status/404"), "请求状态错误：404l【系统错误码:0】", ""},
      {"ht tps://127.0.0.1/", "Url格式错误【系统错误码:12006】", ""},
      {"http://127.0.0.1:99999/", "Url格式错误【系统错误码:12005】", ""},
      {unused, "SendRequest error【系统错误码:12029】", ""},
      {server.CloseUrl("/"), "SendRequest error【系统错误码:12030】", ""},
      // A reply that ends inside its header block is a broken connection,
      // as a body cut short is.
      {server.Url("/cut-headers"), "SendRequest error【系统错误码:12030】", ""},
      {server.Url("/cut-body"), "Read异常【系统错误码:12030】", "0123456789"},
  };
  // A new ZHttpObj for each case, so no result text carries over from one case into the next.
  for (const Case& c : cases) {
    ZHttpObj http;
    // The empty string is the extra header block. Get returns whatever body bytes arrived even
    // when the result is an error, which is why /cut-body expects its ten bytes.
    std::string reply = http.Get(Wide(c.url), u"");
    EXPECT_EQ(Narrow(http.GetResultText()), c.result) << c.url;
    // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch on the 5000-byte body prints its size
    // instead of the whole text.
    EXPECT_TRUE(reply == c.reply) << c.url << " gave " << reply.size() << " bytes";
  }
  // Only one case uses CloseUrl, and a count of exactly 1 shows ZHttpObj sent that request once;
  // ZWinHttpRequest's test expects 3 for the same kind of URL.
  EXPECT_EQ(server.CloseCount(), 1) << "a connection that drops is not retried";
}

TEST_F(ZHttpObjTest, ShortCallsTimeOutBeforeOrInsideTheReply) {
  ZHttpObj http;
  // The limit is 1500 ms and the server stalls 6000 ms before its headers, so the call ends in the
  // send phase with the timeout code and an empty body.
  EXPECT_EQ(http.GetWithTimeout(Wide(server.Url("/stall-headers/6000")), 1500, u""), "");
  EXPECT_EQ(Narrow(http.GetResultText()), "SendRequest error【系统错误码:12002】");

  // What arrived before the stall is returned with the read error.
  EXPECT_EQ(http.GetWithTimeout(Wide(server.Url("/stall-body/6000")), 1500, u""), "0123456789");
  // The same object is reused: each call replaces the result text, and here the timeout moves to
  // the read phase.
  EXPECT_EQ(Narrow(http.GetResultText()), "Read异常【系统错误码:12002】");

  std::string body = "x=1";
  // The timed POST sends three body bytes. A normal reply after two timeouts sets the result back
  // to Success, so nothing from the failed calls lingers.
  EXPECT_EQ(http.PostWithTimeout(Wide(server.Url("/status/200")), 2000, u"", body.data(), 3), "status 200");
  EXPECT_EQ(Narrow(http.GetResultText()), "Success");
}

// A body that trickles in a byte every 150 ms never pauses for the receive
// limit: the limits end it as totals (connect plus receive, and as much
// again for a body sent), as a silent server's reply ends. A status line
// that trickles counts as silence until it is whole: the receive limit
// ends it.
TEST_F(ZHttpObjTest, ShortCallsEndAReplyThatTricklesAtTheirLimits) {
  using Clock = std::chrono::steady_clock;
  const std::string body = "x=1";
  struct Case {
    const char* path;
    bool post;
    std::string result;
    bool bodyBegan;
    double seconds;  // when the limit falls
  } const cases[] = {
      {"/trickle-body/150", false, "Read异常【系统错误码:12002】", true, 2.0},
      {"/trickle-body/150", true, "Read异常【系统错误码:12002】", true, 3.0},
      {"/trickle-headers/150", false, "SendRequest error【系统错误码:12002】", false, 1.0},
  };
  const std::string whole = "0123456789abcdefghij";
  for (const Case& c : cases) {
    ZHttpObj http;
    const Clock::time_point start = Clock::now();
    // With a 1000 ms limit, the GET ends near 2.0 s (connect plus receive) and the POST near 3.0
    // s, the extra second being the allowance for the body sent.
    const std::string reply = c.post ? http.PostWithTimeout(Wide(server.Url(c.path)), 1000, u"", body.data(), 3)
                                     : http.GetWithTimeout(Wide(server.Url(c.path)), 1000, u"");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(Narrow(http.GetResultText()), c.result) << c.path;
    // What arrived of the body is returned, cut where the limit fell.
    EXPECT_EQ(!reply.empty(), c.bodyBegan) << c.path;
    // rfind(reply, 0) == 0 holds only when reply is a prefix of the twenty-character body, so the
    // bytes must arrive in order and be cut only at the end. An empty reply also passes; the line
    // above checks that case.
    EXPECT_EQ(whole.rfind(reply, 0), 0u) << c.path << " gave " << reply;
    // The window runs from 0.1 s before to 1.5 s after the expected time. Ending earlier means
    // something other than the limit stopped the call; ending later means the limit was not
    // applied.
    EXPECT_GE(seconds, c.seconds - 0.1) << c.path << ": ended by the limit";
    EXPECT_LT(seconds, c.seconds + 1.5) << c.path << ": ended at the limit";
  }
}

TEST_F(ZHttpObjTest, AReplyAbove32MiBIsRefused) {
  ZHttpObj http;
  // 33554432 is 32 × 1024 × 1024. A body of exactly that size comes back whole, with Success and
  // ReplyBrokeOff false.
  EXPECT_EQ(http.Get(Wide(server.Url("/bytes/33554432")), u"").size(), 33554432u);
  EXPECT_EQ(Narrow(http.GetResultText()), "Success");
  EXPECT_FALSE(http.ReplyBrokeOff());
  // One byte over the cap: the reply is empty, the read fails with code 8, and ReplyBrokeOff
  // reports the cut.
  EXPECT_EQ(http.Get(Wide(server.Url("/bytes/33554433")), u""), "");
  EXPECT_EQ(Narrow(http.GetResultText()), "Read异常【系统错误码:8】");
  EXPECT_TRUE(http.ReplyBrokeOff());
}

TEST_F(ZHttpObjTest, KeepsTheUrlPiecesOfTheLastRequest) {
  ZHttpObj http;
  // The query string stays part of Path, and Port reports the server's own port rather than a
  // scheme default.
  http.Get(Wide(server.Url("/status/200?a=1")), u"");
  EXPECT_EQ(http.Host(), CString(u"127.0.0.1"));
  EXPECT_EQ(http.Path(), CString(u"/status/200?a=1"));
  EXPECT_EQ(http.Port(), server.Port());
}

TEST_F(ZHttpObjTest, DefaultHeaderBlockReachesTheServerLineByLine) {
  ZHttpObj http;
  http.Get(Wide(server.Url("/echo")), u"");
  // With no caller headers, Referer carries the requested host.
  EXPECT_EQ(server.LastRequestHeader("Referer"), "127.0.0.1");
  EXPECT_EQ(server.LastRequestHeader("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(server.LastRequestHeader("Accept"), "*/*");
  EXPECT_EQ(server.LastRequestHeader("User-Agent"), "LumoStudent-PC-Zhttp-CInternetSession ");

  // The SetupPrograms variant sends the program's title as its agent and adds Keep-Alive.
  ZHttpObj setup(HttpVariant::SetupPrograms);
  setup.Get(Wide(server.Url("/echo")), u"");
  EXPECT_EQ(server.LastRequestHeader("User-Agent"), "foundation_http_test") << "the program's title";
  EXPECT_EQ(server.LastRequestHeader("Connection"), "Keep-Alive");
}

TEST_F(ZHttpObjTest, SetupFormNamesTheSendFailureInChinese) {
  ZHttpObj setup(HttpVariant::SetupPrograms);
  setup.Get(Wide(server.CloseUrl("/")), u"");
  EXPECT_EQ(Narrow(setup.GetResultText()), "SendRequest异常【系统错误码:12030】");
}

TEST_F(ZHttpObjTest, PostSendsTheBodyWithTheCallersHeaders) {
  // The explicit length keeps the embedded NUL and the z after it, making five bytes; the C-string
  // constructor would stop after k=v.
  std::string body("k=v\0z", 5);
  ZHttpObj http;
  std::string reply = http.Post(Wide(server.Url("/echo")), u"Content-Type: text/plain\r\nX-Test: 1\r\n", body.data(),
                                static_cast<DWORD>(body.size()));
  Json::Value echo;
  ASSERT_TRUE(Json::Reader().parse(reply, echo));
  EXPECT_EQ(echo["method"].asString(), "POST");
  // The echo endpoint reports the body in base64, and this is the encoding of all five bytes, so
  // nothing was cut at the NUL.
  EXPECT_EQ(echo["body"].asString(), "az12AHo=");
  EXPECT_EQ(server.LastRequestHeader("X-Test"), "1");
  // When the caller passes headers, the default Referer is not sent; "<absent>" is how the server
  // reports a header it never received.
  EXPECT_EQ(server.LastRequestHeader("Referer"), "<absent>");
}

TEST_F(ZHttpObjTest, NamedProxyForLongCallsOnlyAndTheEnvironmentsOtherwise) {
  LoggingProxy proxy(server.Port());
  ZHttpObj http;
  http.SetProxy(u"127.0.0.1", Wide(std::to_string(proxy.Port())));
  // The proxy was built with the server's port. A reply of abc for this host name shows the long
  // call went through the named proxy.
  EXPECT_EQ(http.Get(u"http://exam.lumova.test/bytes/3", u""), "abc");
  EXPECT_EQ(http.GetWithTimeout(Wide(server.Url("/bytes/2")), 2000, u""), "ab");
  Json::Value received;
  Json::Reader().parse(proxy.ReceivedLog(), received);
  // The proxy logged only the plain Get; the timed call went straight to the server.
  ASSERT_EQ(received.size(), 1u) << "the short call ignores the named proxy";

  // The environment proxy is set before the object is built and cleared right after its call, so
  // no later test sees it.
  setenv("http_proxy", proxy.Address().c_str(), 1);
  ZHttpObj preconfigured;
  EXPECT_EQ(preconfigured.GetWithTimeout(u"http://exam.lumova.test/bytes/4", 2000, u""), "abcd");
  unsetenv("http_proxy");
  Json::Reader().parse(proxy.ReceivedLog(), received);
  // The second log entry is the timed call, this time routed by the environment's proxy.
  EXPECT_EQ(received.size(), 2u);
}

}  // namespace
