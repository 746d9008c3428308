#include <gtest/gtest.h>
#include <json/json.h>

#include "foundation/http/ZFormUploader.h"
#include "foundation/util/TextConversion.h"
#include "tests/foundation/http/UploadBodies.h"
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

  // The next upload goes to WinHTTP alone, and the whole body arrives.
  server.ClearLog();
  const std::string answer = BinaryBytes(5000);
  testing_support::WriteBytes(dir / "b.mp3", answer);
  ZFormUploader next;
  next.AddTextField(u"userid", u"1001");
  ASSERT_EQ(next.Post(CString(WStringFromUtf8(server.Url("/multipart"))),
                      CString(WStringFromUtf8((dir / "b.mp3").string())), u"", u""),
            0);
  Json::Value parsed;
  ASSERT_TRUE(Json::Reader().parse(Utf8FromWString(next.GetReplyText().Str()), parsed));
  EXPECT_TRUE(Base64Decode(parsed["raw"].asString()) == ExpectedUploadBody({{"userid", "1001"}}, "b.mp3", answer))
      << "the body differs";
  EXPECT_EQ(server.RequestCount(), 1);
  EXPECT_EQ(server.LastRequestHeader("User-Agent"), "LumoUpStudent-pc");
}
