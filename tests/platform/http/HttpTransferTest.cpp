/*
 * Drives PerformHttpRequest against a local HttpTestServer whose paths give fixed bodies,
 * redirects, echoes, stalls, trickles and cut connections, and checks the HttpReply that comes
 * back. Each test builds its request with Get, which sets the URL, a 5 s connect limit and a 10 s
 * receive limit, then changes the fields it exercises. Besides status, headers and body, the reply
 * has a failure kind, a detail text and the flags connected, requestSent and headersReceived,
 * which the tests use to tell how far an exchange got. The fixture gives each test its own server.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/http/HttpTransfer.h"
#include "tests/support/HttpTestServer.h"

using http::HttpFailure;
using http::HttpReply;
using http::HttpRequest;
using testing_support::AlphabetPattern;
using testing_support::Base64Decode;
using testing_support::HttpTestServer;

namespace {

// parse's result is ignored, so a reply that is not JSON shows up as mismatching fields.
Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  Json::Reader().parse(text, value);
  return value;
}

HttpRequest Get(const std::string& url) {
  HttpRequest request;
  request.url = url;
  request.connectTimeoutMs = 5000;
  request.receiveTimeoutMs = 10000;
  return request;
}

class HttpTransferTest : public ::testing::Test {
 protected:
  HttpTestServer server;
};

TEST_F(HttpTransferTest, LargeBodiesArriveWhole) {
  // 4097 is one byte past a 4096-byte block, and 3 MiB needs many reads; both are compared with
  // the server's pattern.
  for (size_t size : {size_t(4097), size_t(3 * 1024 * 1024)}) {
    HttpReply reply = http::PerformHttpRequest(Get(server.Url("/bytes/" + std::to_string(size))));
    ASSERT_TRUE(reply.Succeeded()) << reply.detail;
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.headersReceived);
    EXPECT_EQ(reply.body.size(), size);
    EXPECT_TRUE(reply.body == AlphabetPattern(size));
  }
}

TEST_F(HttpTransferTest, RedirectsAreFollowedOnlyWhenAsked) {
  HttpReply own = http::PerformHttpRequest(Get(server.Url("/redirect")));
  // Without followRedirects the 302 itself is the reply, with its own body.
  EXPECT_EQ(own.status, 302);
  EXPECT_EQ(own.body, "moved here");

  HttpRequest follow = Get(server.Url("/redirect"));
  follow.followRedirects = true;
  HttpReply followed = http::PerformHttpRequest(follow);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, AlphabetPattern(10));
  // headers keep only the last response's header text, so "302" must not appear in it.
  EXPECT_EQ(followed.headers.find("302"), std::string::npos) << "only the final reply's headers are kept";
}

TEST_F(HttpTransferTest, HeaderLinesAndAgentAreSentAsGiven) {
  HttpRequest request = Get(server.Url("/echo"));
  // "Referer: " has nothing after the colon and has to arrive as an empty header, and "X-Trailing:
  // v " keeps its trailing space as given.
  request.headerLines = {"Referer: ", "Content-Type: application/x-www-form-urlencoded", "X-Trailing: v "};
  request.userAgent = "LumovaTest";
  ASSERT_TRUE(http::PerformHttpRequest(request).Succeeded());
  EXPECT_EQ(server.LastRequestHeader("Referer"), "");
  EXPECT_EQ(server.LastRequestHeader("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(server.LastRequestHeader("User-Agent"), "LumovaTest");
  // The server reports "<absent>" for a header it did not receive, so no Expect header may be
  // sent.
  EXPECT_EQ(server.LastRequestHeader("Expect"), "<absent>");
}

TEST_F(HttpTransferTest, PostSendsTheBodyBytes) {
  // The body contains a NUL and a CRLF, so bodyLength, not a terminator, says how much is sent.
  std::string body("a\0b\r\nc", 6);
  HttpRequest request = Get(server.Url("/echo"));
  request.method = "POST";
  request.body = body.data();
  request.bodyLength = body.size();
  HttpReply reply = http::PerformHttpRequest(request);
  ASSERT_TRUE(reply.Succeeded()) << reply.detail;
  Json::Value echo = ParseJson(reply.body);
  EXPECT_EQ(echo["method"].asString(), "POST");
  EXPECT_EQ(echo["body"].asString(), "YQBiDQpj");  // base64 of the six bytes
}

// A body read from a source arrives byte for byte, whether the source gives
// all that is asked or less, and again in full when a redirect sends it anew.
TEST_F(HttpTransferTest, ABodyFromASourceArrivesWhole) {
  struct Case {
    const char* name;
    const char* path;
    std::size_t size;
    std::size_t mostPerRead;  // 0: all that is asked
  } const cases[] = {
      {"one byte", "/echo", 1, 0},
      {"past the send buffer", "/echo", 3 * 512 * 1024 + 7, 0},
      {"short reads", "/echo", 70001, 1000},
      {"sent again after a 307", "/redirect-keep/echo", 200003, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body(c.size, '\0');
    // Each byte depends on its offset, and i / 251 shifts the pattern slowly, so a repeated,
    // skipped or shifted chunk changes the comparison.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 13 + i / 251) & 0xFF);
    HttpRequest request = Get(server.Url(c.path));
    request.method = "POST";
    request.followRedirects = true;
    request.sendTimeoutMs = 10000;  // a body that stops short fails rather than hangs
    request.bodyLength = body.size();
    request.bodySource = [&](std::size_t offset, char* buffer, std::size_t room) {
      // Copies at most the room, the bytes left and mostPerRead when it is set. For short reads,
      // 70001 bytes at 1000 per call take 71 calls, the last giving 1 byte.
      const std::size_t count = std::min({room, body.size() - offset, c.mostPerRead ? c.mostPerRead : room});
      std::memcpy(buffer, body.data() + offset, count);
      return count;
    };
    HttpReply reply = http::PerformHttpRequest(request);
    ASSERT_TRUE(reply.Succeeded()) << reply.detail;
    EXPECT_TRUE(reply.requestSent);
    Json::Value echo = ParseJson(reply.body);
    EXPECT_EQ(echo["method"].asString(), "POST");
    EXPECT_TRUE(Base64Decode(echo["body"].asString()) == body) << "the body differs";
  }
}

// A source that gives out before the announced end (a file cut short while
// it is sent) fails the exchange: the server must not take a short body for
// a whole one, nor the caller a reply for an upload that never went out.
TEST_F(HttpTransferTest, ABodySourceThatGivesOutFailsTheExchange) {
  const std::string body(300000, 'x');
  // The source gives out before its first byte, after 1000 bytes, and one byte short of 300000.
  for (std::size_t givesOutAt : {std::size_t{0}, std::size_t{1000}, body.size() - 1}) {
    SCOPED_TRACE(givesOutAt);
    server.ClearLog();
    HttpRequest request = Get(server.Url("/echo"));
    request.method = "POST";
    request.sendTimeoutMs = 10000;
    request.bodyLength = body.size();
    request.bodySource = [&](std::size_t offset, char* buffer, std::size_t room) -> std::size_t {
      // Returning 0 before bodyLength bytes have been given signals that the source has run out.
      if (offset >= givesOutAt) return 0;
      const std::size_t count = std::min(room, givesOutAt - offset);
      std::memcpy(buffer, body.data() + offset, count);
      return count;
    };
    HttpReply reply = http::PerformHttpRequest(request);
    EXPECT_EQ(reply.failure, HttpFailure::Other) << reply.detail;
    EXPECT_FALSE(reply.requestSent);
    EXPECT_FALSE(reply.headersReceived);
  }
}

TEST_F(HttpTransferTest, FailuresSayWhereTheyHappened) {
  struct Case {
    std::string name;
    std::string url;
    unsigned receiveTimeoutMs;
    HttpFailure failure;
    bool connected;
    bool headersReceived;
    std::string partialBody;
  } cases[] = {
      {"stall before the reply", server.Url("/stall-headers/6000"), 1500, HttpFailure::Timeout, true, false, ""},
      {"stall inside the body", server.Url("/stall-body/6000"), 1500, HttpFailure::Timeout, true, true, "0123456789"},
      {"close after accept", server.CloseUrl("/"), 5000, HttpFailure::ConnectionAborted, true, false, ""},
      {"close inside the headers", server.Url("/cut-headers"), 5000, HttpFailure::ConnectionAborted, true, false, ""},
      {"close inside the body", server.Url("/cut-body"), 5000, HttpFailure::ConnectionAborted, true, true,
       "0123456789"},
      {"nothing listens", "http://127.0.0.1:" + std::to_string(testing_support::UnusedLocalPort()) + "/", 5000,
       HttpFailure::CannotConnect, false, false, ""},
      {"unknown host", "http://lumova-no-such-host.invalid/", 5000, HttpFailure::NameNotResolved, false, false, ""},
      {"bad scheme", "gopher://127.0.0.1/", 5000, HttpFailure::UnsupportedScheme, false, false, ""},
  };
  for (const Case& c : cases) {
    HttpRequest request = Get(c.url);
    request.receiveTimeoutMs = c.receiveTimeoutMs;
    HttpReply reply = http::PerformHttpRequest(request);
    EXPECT_EQ(reply.failure, c.failure) << c.name << ": " << reply.detail;
    EXPECT_EQ(reply.connected, c.connected) << c.name;
    EXPECT_EQ(reply.headersReceived, c.headersReceived) << c.name;
    EXPECT_EQ(reply.body, c.partialBody) << c.name;
  }
}

// A reply that trickles in never pauses as long as the receive limit: only
// the limit on the whole exchange ends it, at that limit.
TEST_F(HttpTransferTest, TheTotalLimitEndsAReplyThatTrickles) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    std::string name;
    std::string path;
    unsigned totalTimeoutMs;
    HttpFailure failure;
    bool headersReceived;
  } cases[] = {
      {"status line a byte at a time", "/trickle-headers/150", 1500, HttpFailure::Timeout, false},
      {"body a byte at a time", "/trickle-body/150", 1500, HttpFailure::Timeout, true},
      {"a prompt reply within the limit", "/bytes/20", 1500, HttpFailure::None, true},
      {"no limit on the whole: the trickle ends", "/trickle-body/50", 0, HttpFailure::None, true},
  };
  for (const Case& c : cases) {
    HttpRequest request = Get(server.Url(c.path));
    // The 5000 ms receive limit exceeds every pause of the trickle, so only totalTimeoutMs can end
    // it.
    request.receiveTimeoutMs = 5000;  // longer than any pause of the trickle
    request.totalTimeoutMs = c.totalTimeoutMs;
    const Clock::time_point start = Clock::now();
    const HttpReply reply = http::PerformHttpRequest(request);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(reply.failure, c.failure) << c.name << ": " << reply.detail;
    EXPECT_EQ(reply.headersReceived, c.headersReceived) << c.name;
    if (c.failure == HttpFailure::Timeout) {
      // With a 1500 ms limit, took has to fall between 1450 and 2999 ms.
      EXPECT_GE(took, c.totalTimeoutMs - 50) << c.name << ": ended by the limit, not before it";
      EXPECT_LT(took, c.totalTimeoutMs + 1500) << c.name << ": ended at the limit";
    } else {
      // Both cases that succeed deliver 20 bytes, including the trickle that is left to finish
      // without a total limit.
      EXPECT_EQ(reply.body.size(), 20u) << c.name;
    }
  }
}

TEST_F(HttpTransferTest, ABodyAboveTheLimitIsRefusedWhole) {
  // Limits equal to, above and one below the 100000-byte body: only the one below fails, and it
  // then keeps nothing of the body.
  for (const std::size_t limit : {std::size_t{100000}, std::size_t{100001}, std::size_t{99999}}) {
    HttpRequest request = Get(server.Url("/bytes/100000"));
    request.maxBodyBytes = limit;
    const HttpReply reply = http::PerformHttpRequest(request);
    if (limit >= 100000) {
      EXPECT_TRUE(reply.Succeeded()) << limit << ": " << reply.detail;
      EXPECT_EQ(reply.body.size(), 100000u) << limit;
    } else {
      EXPECT_EQ(reply.failure, HttpFailure::ReplyTooLarge) << limit;
      EXPECT_TRUE(reply.headersReceived);
      EXPECT_TRUE(reply.body.empty()) << "nothing of a refused body is kept";
    }
  }
}

TEST_F(HttpTransferTest, ANamedProxyCarriesTheRequest) {
  testing_support::LoggingProxy proxy(server.Port());
  // The .test host never resolves, so the reply can only come through the proxy, which forwards to
  // the server's port. The proxy's log has to show one request whose request line carries the full
  // URL.
  HttpRequest request = Get("http://exam-server.lumova.test/bytes/5");
  request.proxy = proxy.Address();
  HttpReply reply = http::PerformHttpRequest(request);
  ASSERT_TRUE(reply.Succeeded()) << reply.detail;
  EXPECT_EQ(reply.body, "abcde");
  Json::Value received = ParseJson(proxy.ReceivedLog());
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["requestLine"].asString(), "GET http://exam-server.lumova.test/bytes/5 HTTP/1.1");
}

}  // namespace
