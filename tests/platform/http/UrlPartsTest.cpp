/*
 * Table-driven checks of the http layer's URL and header helpers: how SplitUrl breaks a URL into
 * host, port and path, how IsAddressLiteral tells addresses from names, how SplitHeaderBlock cuts
 * a header block into lines, and how EnvironmentProxyFor reads http_proxy, https_proxy and
 * no_proxy. Each row is checked on its own, with its input streamed into the failure message. The
 * proxy test changes the process environment and unsets those variables when it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/http/EnvironmentProxy.h"
#include "platform/http/UrlParts.h"

using http::HttpFailure;

// Scheme case is ignored but the host is kept as written. Ports default to 80 or 443 from the
// scheme. A query with no path becomes "/?x=1". The fragment and user info are dropped, and IPv6
// brackets are removed. Ports 0 and 65536 fall outside 1 to 65535. A scheme that is present but
// not http or https is UnsupportedScheme, while "example.com/path", with no scheme, is InvalidUrl.
TEST(SplitUrl, TakesHostPortAndPathAsWritten) {
  struct Case {
    const char* url;
    HttpFailure failure;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"http://example.com/a/b?c=1", HttpFailure::None, "example.com", 80, "/a/b?c=1"},
      {"HTTPS://Example.com", HttpFailure::None, "Example.com", 443, "/"},
      {"http://10.0.0.5:8080?x=1", HttpFailure::None, "10.0.0.5", 8080, "/?x=1"},
      {"http://[::1]:81/p#frag", HttpFailure::None, "::1", 81, "/p"},
      {"http://user:pw@host/p", HttpFailure::None, "host", 80, "/p"},
      {"ht tps://example.com/", HttpFailure::UnsupportedScheme, "", 0, ""},
      {"ftp://example.com/", HttpFailure::UnsupportedScheme, "", 0, ""},
      {"example.com/path", HttpFailure::InvalidUrl, "", 0, ""},
      {"http:///path", HttpFailure::InvalidUrl, "", 0, ""},
      {"http://host:0/", HttpFailure::InvalidUrl, "", 0, ""},
      {"http://host:65536/", HttpFailure::InvalidUrl, "", 0, ""},
      {"http://ho st/", HttpFailure::InvalidUrl, "", 0, ""},
  };
  for (const Case& c : cases) {
    http::UrlParts parts;
    EXPECT_EQ(http::SplitUrl(c.url, parts), c.failure) << c.url;
    // After a failure the fields of parts are not compared.
    if (c.failure != HttpFailure::None) continue;
    EXPECT_EQ(parts.host, c.host) << c.url;
    EXPECT_EQ(parts.port, c.port) << c.url;
    EXPECT_EQ(parts.path, c.path) << c.url;
  }
}

// An address needs no name resolution (WinHTTP's connect limit then holds
// alone); anything else is a name, however much it looks like an address.
TEST(IsAddressLiteral, KnowsAddressesFromNames) {
  struct Case {
    const char* host;
    bool address;
  } cases[] = {
      {"127.0.0.1", true},  {"192.168.1.20", true},   {"::1", true},
      {"fe80::1:2", true},  {"localhost", false},     {"exam.school", false},
      {"192.168.1", false}, {"192.168.1.256", false}, {"1.2.3.4.example", false},
      {"", false},          {"[::1]", false},
  };
  for (const Case& c : cases) EXPECT_EQ(http::IsAddressLiteral(c.host), c.address) << c.host;
}

TEST(SplitHeaderBlock, DropsBlankLinesSoEveryHeaderIsSent) {
  // Blank lines are dropped, a bare LF also ends a line, "not a header" has no colon and is
  // dropped, a trailing space is kept, and "X-Empty:" stays as a header with an empty value. That
  // leaves five lines, with Content-Type at index 1.
  auto lines = http::SplitHeaderBlock(
      "Referer: host\r\nContent-Type: text/plain\r\nConnection: Keep-Alive\r\n\r\n"
      "User-Agent: Agent \r\n\r\nnot a header\nX-Empty:\n");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Referer: host");
  EXPECT_EQ(lines[2], "Connection: Keep-Alive");
  EXPECT_EQ(lines[3], "User-Agent: Agent ");
  EXPECT_EQ(lines[4], "X-Empty:");
}

TEST(EnvironmentProxy, FollowsTheProxyVariablesAndNoProxy) {
  struct Case {
    const char* httpProxy;
    const char* httpsProxy;
    const char* noProxy;
    const char* url;
    const char* expected;
  } cases[] = {
      {"", "", "", "http://example.com/", ""},
      {"proxy:3128", "", "", "http://example.com/", "proxy:3128"},
      {"proxy:3128", "", "", "https://example.com/", ""},
      {"", "sproxy:443", "", "https://example.com/", "sproxy:443"},
      {"proxy:3128", "", "example.com", "http://www.example.com/", ""},
      {"proxy:3128", "", ".example.com", "http://example.com/", ""},
      {"proxy:3128", "", "ample.com", "http://example.com/", "proxy:3128"},
      {"proxy:3128", "", "localhost, *", "http://example.com/", ""},
  };
  for (const Case& c : cases) {
    // Variables are set to an empty string rather than unset; the first row shows that empty means
    // no proxy.
    setenv("http_proxy", c.httpProxy, 1);
    setenv("https_proxy", c.httpsProxy, 1);
    setenv("no_proxy", c.noProxy, 1);
    EXPECT_EQ(http::EnvironmentProxyFor(c.url), c.expected) << c.url << " no_proxy=" << c.noProxy;
  }
  // Leaves none of the three variables set for the tests that follow.
  unsetenv("http_proxy");
  unsetenv("https_proxy");
  unsetenv("no_proxy");
}
