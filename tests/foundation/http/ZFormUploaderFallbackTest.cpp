#include <gtest/gtest.h>

#include "foundation/http/ZFormUploader.h"
#include "foundation/util/TextConversion.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"

// A first path that fails after 6 seconds or more sends every later upload of
// the process straight to WinHTTP.
TEST(ZFormUploaderFallback, ASlowFailureSwitchesTheProcessToWinHttp) {
  testing_support::HttpTestServer server;
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "a.mp3", "data");
  CString file(WStringFromUtf8((dir / "a.mp3").string()));

  ZFormUploader slow;
  ASSERT_EQ(slow.Post(CString(WStringFromUtf8(server.Url("/slow-status/6500/500"))), file, u"", u""), 0);
  EXPECT_EQ(slow.GetReplyText(), CString(u"网络异常,请检查网络设置. 500"));
  EXPECT_TRUE(ZFormUploader::IsUsingWinHttp());

  server.ClearLog();
  ZFormUploader next;
  ASSERT_EQ(next.Post(CString(WStringFromUtf8(server.Url("/upload"))), file, u"", u""), 0);
  EXPECT_EQ(next.GetReplyText(), CString(u"ok"));
  EXPECT_EQ(server.RequestCount(), 1);
  EXPECT_EQ(server.LastRequestHeader("User-Agent"), "LumoUpStudent-pc");
}
