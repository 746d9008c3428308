/*
 * Tests CHttpConnect against a local UpdateServer that serves files from a temporary folder and
 * logs each request, and tests how SplitConnectUrl splits URLs. Each test builds a connection with
 * NewConnection and calls Request or DownloadFile. It then checks the returned body or result
 * together with GetErrorString, whose failure text stays set across later successes. One test
 * needs port 80 and skips itself when the server cannot take that port.
 */
#include "updater/http/CHttpConnect.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/text/TextCodec.h"
#include "tests/support/PathText.h"
#include "tests/support/TempDir.h"
#include "tests/updater/CStringPrinter.h"
#include "tests/updater/UpdateServer.h"
#include "updater/http/ConnectUrl.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::UpdateServer;
using testing_support::WriteBytes;

// Deleter for Connection, which ends the object through Release rather than through delete.
struct Releaser {
  void operator()(IHttpInterface* object) const { object->Release(); }
};
using Connection = std::unique_ptr<IHttpInterface, Releaser>;

Connection NewConnection() { return Connection(new CHttpConnect); }

// The one error text that every failing case below expects from both GetErrorString and
// GetErrorText.
const std::u16string kFailure = u"发送请求失败，请检查网络";

struct SplitCase {
  const char* url;
  bool takePort;
  const char* host;
  const char* path;
  int port;
};

TEST(ConnectUrl, SplitsTheWayTheUpdaterReadsUrls) {
  const SplitCase cases[] = {
      {"http://h:8080/a/b?x=1", true, "h", "/a/b?x=1", 8080},
      {"http://h:8080/a", false, "h:8080", "/a", 80},
      {"http://h", true, "h", "", 80},
      {"https://h/a", true, "https", "//h/a", 80},  // the scheme's letters become the host
      {"x http://h/p", true, "h", "/p", 80},
      {"http://h:abc/p", true, "h", "/p", 80},
  };
  for (const SplitCase& c : cases) {
    ConnectTarget target = SplitConnectUrl(c.url, c.takePort);
    EXPECT_EQ(target.host, c.host) << c.url;
    EXPECT_EQ(target.path, c.path) << c.url;
    EXPECT_EQ(target.port, c.port) << c.url;
  }
}

class CHttpConnectTest : public testing::Test {
 protected:
  // dir is declared before server, so it is built first and its path already exists when the
  // server is started on it.
  CHttpConnectTest() : server(dir.Path().string()) {}
  TempDir dir;
  UpdateServer server;
};

TEST_F(CHttpConnectTest, GetReturnsTheBodyFromTheUrlsPort) {
  WriteBytes(dir / "doc.xml", "<FileList/>");
  Connection connection = NewConnection();
  EXPECT_EQ(connection->Request(server.Url("/doc.xml"), 1, "", ""), "<FileList/>");
  EXPECT_TRUE(connection->GetErrorString().empty());
  EXPECT_NE(server.Log().find("\"method\": \"GET\", \"path\": \"/doc.xml\""), std::string::npos);

  // Wide form, with the wide header block given.
  EXPECT_EQ(connection->Request(std::u16string(u"http://127.0.0.1:") +
                                    std::u16string(text::Utf16FromUtf8(std::to_string(server.Port()))) + u"/doc.xml",
                                1, u"", u"Accept: */*\r\n\r\n"),
            "<FileList/>");
}

TEST_F(CHttpConnectTest, FailuresGiveAnEmptyResultAndTheErrorText) {
  WriteBytes(dir / "doc.xml", "x");
  server.Fault("/doc.xml", "status:500");
  Connection connection = NewConnection();
  EXPECT_EQ(connection->Request(server.Url("/doc.xml"), 1, "", ""), "status 500");  // only 404 fails
  EXPECT_TRUE(connection->GetErrorString().empty());

  // A 404 gives an empty result and sets the error text, which both accessors then return.
  EXPECT_EQ(connection->Request(server.Url("/missing.xml"), 1, "", ""), "");
  EXPECT_EQ(connection->GetErrorString(), kFailure);
  EXPECT_EQ(std::u16string(connection->GetErrorText()), kFailure);
  // A later success keeps the earlier error text.
  EXPECT_EQ(connection->Request(server.Url("/doc.xml"), 1, "", ""), "x");
  EXPECT_EQ(connection->GetErrorString(), kFailure);

  Connection secure = NewConnection();
  // An https URL to the same running server still fails on a fresh connection and sets the error
  // text.
  EXPECT_EQ(secure->Request("https://127.0.0.1:" + std::to_string(server.Port()) + "/doc.xml", 1, "", ""), "");
  EXPECT_EQ(secure->GetErrorString(), kFailure);

  Connection empty = NewConnection();
  // An empty URL yields an empty result without setting any error text.
  EXPECT_EQ(empty->Request(std::string(), 1, "", ""), "");
  EXPECT_TRUE(empty->GetErrorString().empty());
}

TEST_F(CHttpConnectTest, UrlWithoutPathRequestsTheRoot) {
  Connection connection = NewConnection();
  connection->Request("http://127.0.0.1:" + std::to_string(server.Port()), 1, "", "");
  EXPECT_NE(server.Log().find("\"path\": \"/\""), std::string::npos);
}

TEST_F(CHttpConnectTest, ZeroByteCutsTheRestOfItsBlock) {
  std::string body = std::string("ab") + '\0' + std::string(5000, 'x');
  WriteBytes(dir / "zero.bin", body);
  Connection connection = NewConnection();
  // Worked case: the body is "ab", a zero byte, then 5000 x's, 5003 bytes in all. The first
  // 4096-byte block is cut at the zero, leaving "ab". The second block, from offset 4096, is kept
  // whole, so 907 x's follow.
  EXPECT_EQ(connection->Request(server.Url("/zero.bin"), 1, "", ""), "ab" + body.substr(4096));
}

TEST_F(CHttpConnectTest, DownloadFileIgnoresThePortInTheUrl) {
  WriteBytes(dir / "f.bin", "data");
  Connection connection = NewConnection();
  // The server is not on port 80, so DownloadFile, asking port 80 instead of the URL's port, fails
  // and leaves no target file behind.
  EXPECT_FALSE(connection->DownloadFile(server.Url("/f.bin"), (dir / "out" / "f.bin").string()));
  EXPECT_EQ(connection->GetErrorString(), kFailure);
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "f.bin"));
}

// Binds the server to port 80, which DownloadFile uses, and skips the test when that port cannot
// be taken.
TEST(CHttpConnectPort80, DownloadFileReplacesALongerFile) {
  TempDir dir;
  WriteBytes(dir / "f.bin", "short");
  std::unique_ptr<UpdateServer> server;
  try {
    server = std::make_unique<UpdateServer>(dir.Path().string(), 80);
  } catch (const std::exception&) {
    GTEST_SKIP() << "port 80 is not available";
  }
  WriteBytes(dir / "target" / "nested" / "f.bin", std::string(100, 'L'));
  Connection connection = NewConnection();
  // The existing 100-byte target is replaced rather than overwritten in place, so exactly the five
  // bytes remain with no tail of 'L's.
  ASSERT_TRUE(connection->DownloadFile("http://127.0.0.1/f.bin", (dir / "target" / "nested" / "f.bin").string()));
  EXPECT_EQ(ReadBytes(dir / "target" / "nested" / "f.bin"), "short");
  // Missing parent folders of the target are created.
  EXPECT_TRUE(connection->DownloadFile("http://127.0.0.1/f.bin", (dir / "new" / "deep" / "f.bin").string()));
  EXPECT_EQ(ReadBytes(dir / "new" / "deep" / "f.bin"), "short");
  // A file the server does not have makes DownloadFile return false.
  EXPECT_FALSE(connection->DownloadFile("http://127.0.0.1/none.bin", (dir / "none.bin").string()));
}

}  // namespace
